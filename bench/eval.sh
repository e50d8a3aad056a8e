#!/bin/sh
# Evaluation speed: evaluations per second in full mode, caches cleared and warm.
BUILD=${1:-build}
exec "$BUILD/bench_eval_bench"
