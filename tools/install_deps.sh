#!/bin/sh
# Installs the build and test packages that are missing (only when root).
set -e
need=""
for pkg in g++ cmake make libgtest-dev googletest g++-multilib; do
  dpkg -s "$pkg" > /dev/null 2>&1 || need="$need $pkg"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$need"
  apt-get update -qq > /dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $need > /dev/null
else
  echo "missing packages:$need (run as root or install them with apt-get)" >&2
  exit 1
fi
