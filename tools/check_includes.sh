#!/bin/sh
# Fails on an #include that points up a layer. A file includes its own folder and the
# folders below it: base < board < hash and bitbase < eval and book < search < driver.
# knotlib/ stands apart: the engine reaches it only through the dynamic loader.
# Usage: tools/check_includes.sh [source-dir]
cd "${1:-$(dirname "$0")/..}" || exit 2

rank() {
    case $1 in
        base) echo 0 ;; board) echo 1 ;; hash | bitbase) echo 2 ;; eval | book) echo 3 ;;
        search) echo 4 ;; driver) echo 5 ;; knotlib) echo apart ;; *) echo none ;;
    esac
}

found=$(for dir in base board hash bitbase eval book search driver knotlib; do
    [ -d "$dir" ] || continue
    own=$(rank "$dir")
    for file in $(find "$dir" -name '*.h' -o -name '*.cpp' -o -name '*.c'); do
        # The quoted includes with a folder; a bare name is the file's own folder.
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file" | sort -u |
        while read -r to; do
            [ "$to" = "$dir" ] && continue
            theirs=$(rank "$to")
            [ "$theirs" = none ] && continue
            if [ "$own" = apart ] || [ "$theirs" = apart ] || [ "$theirs" -ge "$own" ]; then
                echo "$file includes $to/: points up or across the layers"
            fi
        done
    done
done)
if [ -n "$found" ]; then
    echo "$found"
    exit 1
fi
echo "includes: every one points down"
