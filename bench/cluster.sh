#!/bin/sh
# Cluster benchmark (the MPI build, make cluster): time to depth and nodes per second on
# the bench positions for 1 x 4, 2 x 4 and 3 x 4 (processes x threads, joined by tcp)
# beside 4, 8 and 12 threads in one process; one run each. Not part of make bench (it
# needs the MPI build). Usage: bench/cluster.sh [build-mpi-dir] (DEPTH, CONFIGS, POSITIONS
# may be set).
BUILD=${1:-build-mpi}
here=$(cd "$(dirname "$0")" && pwd)
ENGINE=$(cd "$BUILD" 2> /dev/null && pwd)/vorlane
# make bench passes the ordinary build: nothing to measure there.
if ! grep -q "^VORLANE_MPI:BOOL=ON" "$BUILD/CMakeCache.txt" 2> /dev/null; then
  echo "cluster bench: $BUILD is not the cluster build, skipped (make cluster; bench/cluster.sh build-mpi)"
  exit 0
fi
[ -x "$ENGINE" ] || { echo "cluster bench: no engine at $ENGINE (make cluster)" >&2; exit 1; }
command -v mpirun > /dev/null || { echo "cluster bench: no mpirun (tools/install_deps.sh mpi)" >&2; exit 1; }
exec python3 "$here/cluster_bench.py" "$ENGINE" "${POSITIONS:-$here/search_positions.epd}" "${DEPTH:-13}" \
    "${CONFIGS:-1x4 2x4 3x4 1x8 1x12}"
