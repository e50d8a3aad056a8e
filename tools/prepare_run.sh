#!/bin/sh
# Lays out run/: default vorlane.ini, log directory, and what the build made
# (book, bitbase library and bitbases) when present.
BUILD=${1:-build}
mkdir -p run/log
for hook in tools/prepare_run.d/*.sh; do
  [ -x "$hook" ] && "$hook" "$BUILD"
done
true
