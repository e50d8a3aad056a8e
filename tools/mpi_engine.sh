#!/bin/sh
# mpi_engine.sh N ENGINE [ARGS...]: runs the cluster build as one engine of N processes on
# this machine, joined by tcp (what tools/match.sh -np1/-np2 start). The tools run as root
# here, which mpirun refuses unless told.
n=$1; shift
case "$n" in ''|*[!0-9]*|0) echo "mpi_engine.sh: the process count must be a number from 1" >&2; exit 2 ;; esac
command -v mpirun > /dev/null || { echo "mpi_engine.sh: mpirun not found (tools/install_deps.sh mpi)" >&2; exit 2; }
if [ "$(id -u)" = 0 ]; then
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
exec mpirun -np "$n" --oversubscribe --bind-to none --mca btl tcp,self "$@"
