#!/bin/sh
# Installs the Debian packages that are missing for one or more profiles:
#   build  (the default) the engine: g++, cmake, make
#   test   also the tests, the 32-bit build and the fuzz targets (clang's libFuzzer)
#   bench  the benchmarks' scripts and reference engines
#   match  xboard matches under Xvfb and their opponents
#   mpi    the cluster build (make cluster): Open MPI's mpirun and mpicxx
#   deb    the Debian package: dpkg-dev (its Depends from the shared libraries), file, lintian
# apt-get runs only when root; otherwise the missing packages are named and the exit
# status is 1.
set -e
build="g++ cmake make"
want=""
recommends=--no-install-recommends
[ $# -gt 0 ] || set -- build
for profile in "$@"; do
  case "$profile" in
    build) want="$want $build" ;;
    test) want="$want $build googletest libgtest-dev g++-multilib clang libclang-rt-14-dev python3" ;;
    bench) want="$want python3 glaurung gnuchess stockfish sjeng" ;;
    # xboard as Debian recommends it (its fonts, xvfb-run's xauth).
    match) want="$want xboard xvfb python3 fairymax phalanx gnuchess polyglot pgn-extract"; recommends="" ;;
    mpi) want="$want $build openmpi-bin libopenmpi-dev" ;;
    deb) want="$want $build dpkg-dev file lintian" ;;
    *) echo "usage: $0 [build|test|bench|match|deb|mpi]..." >&2; exit 2 ;;
  esac
done
need=""
for pkg in $want; do
  case " $need " in *" $pkg "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2> /dev/null | grep -q "install ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$need" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq > /dev/null
  apt-get install -y -qq $recommends $need > /dev/null
else
  echo "missing packages:$need (run as root, or: sudo apt-get install$need)" >&2
  exit 1
fi
