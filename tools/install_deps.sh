#!/bin/sh
# Installs the packages that are missing: "build" (the default) for the engine,
# "test" also for the tests, the 32-bit build and the fuzz targets (clang's
# libFuzzer). apt-get runs only when root.
set -e
case "${1:-build}" in
  build) want="g++ cmake make" ;;
  test) want="g++ cmake make googletest libgtest-dev g++-multilib clang libclang-rt-14-dev" ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac
need=""
for pkg in $want; do
  dpkg-query -W -f='${Status}' "$pkg" 2> /dev/null | grep -q "install ok installed" || need="$need $pkg"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$need" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq > /dev/null
  apt-get install -y -qq --no-install-recommends $need > /dev/null
else
  echo "missing packages:$need (run as root, or: sudo apt-get install$need)" >&2
  exit 1
fi
