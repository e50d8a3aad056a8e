#!/bin/sh
# The mutable namespace-level variables that one folder of the engine defines and another
# reads or writes: from the symbols of a build without link-time optimisation (nm: B, D,
# G, S, V or u defined in one object, U in an object of another folder; read-only data
# (R) and functions do not count). Prints "OWNER name <- READERS" per variable, then the
# count, then the count of search-owned variables the driver touches.
#   tools/shared_globals.sh [SOURCE_DIR [BUILD_DIR]]   (default: the checkout, build-globals)
set -eu
src=$(cd "${1:-$(dirname "$0")/..}" && pwd)
build=${2:-$src/build-globals}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$build" -j 4 --target vorlane_core > /dev/null
objects="$build/CMakeFiles/vorlane_core.dir"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# "folder kind symbol" for every data symbol defined or used.
find "$objects" -name '*.o' | sort | while read -r o; do
    folder=${o#"$objects"/}
    folder=${folder%%/*}
    nm -C "$o" | awk -v f="$folder" '
        $1 == "U" { sub(/^ *U /, ""); print f, "U", $0; next }
        NF >= 3 && $2 ~ /^[BDGSVu]$/ { s = $0; sub(/^[0-9a-f]+ [BDGSVu] /, "", s); print f, "D", s }'
done > "$list"
awk '
    $2 == "D" { name = $0; sub(/^[^ ]+ D /, "", name); owner[name] = $1 }
    $2 == "U" { name = $0; sub(/^[^ ]+ U /, "", name); used[name] = used[name] " " $1 }
    END {
        n = 0; d = 0
        for (name in owner) {
            split(used[name], users, " "); readers = ""; seen = ""
            for (i in users) {
                u = users[i]
                if (u == owner[name] || index(seen, "|" u "|")) continue
                seen = seen "|" u "|"; readers = readers " " u
            }
            if (readers == "") continue
            printf "%-8s %s <-%s\n", owner[name], name, readers
            n++
            if (owner[name] == "search" && index(seen, "|driver|")) d++
        }
        printf "shared mutable variables: %d\n", n > "/dev/stderr"
        printf "search-owned, used by the driver: %d\n", d > "/dev/stderr"
    }' "$list" | sort
