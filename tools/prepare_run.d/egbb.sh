#!/bin/sh
# Puts the bitbase library into run/egbb/ and makes the 3/4-men bitbases that are
# missing there (about a minute on four cores). Messages go to stderr: under
# `make play` stdout belongs to the engine's protocol.
BUILD=${1:-build}
DIR=run/egbb
mkdir -p "$DIR"
for lib in "$BUILD"/knotlib/knotlib64.so "$BUILD"/knotlib/knotlib.so; do
  if [ -f "$lib" ]; then
    # Copy then rename, so that a running engine keeps its mapped copy intact.
    cp -f "$lib" "$DIR/.lib.tmp" && mv -f "$DIR/.lib.tmp" "$DIR/$(basename "$lib")"
  fi
done
GEN="$BUILD/knotlib/knotlib-gen"
[ -x "$GEN" ] || exit 0
have=$(ls "$DIR"/*.knb 2>/dev/null | wc -l)
[ "$have" -lt 35 ] && echo "making the 3/4-men bitbases in $DIR ..." >&2
"$GEN" -j 4 --quiet -d "$DIR" --all34 >&2
