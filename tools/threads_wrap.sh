#!/bin/bash
# threads_wrap.sh N ENGINE [ARGS...]: runs an XBoard engine with every "cores K" line from
# the GUI replaced by "cores N". xboard sends one count to both engines of a match, so a
# match between thread counts puts each engine's own back this way.
n=$1; shift
case "$n" in ''|*[!0-9]*) echo "threads_wrap.sh: thread count must be a number" >&2; exit 2 ;; esac
exec "$@" < <(sed -u "s/^cores .*/cores $n/")
