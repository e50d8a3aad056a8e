// bench: the search benchmark's fixed positions at its fixed depth, with one thread and
// fresh tables; its node count is the single-thread signature.
#pragma once

// depth_word: the depth as a word, or null for the benchmark's own depth. Everything it
// changes (tables, threads, book, bitbase use, clock) is put back. False for a bad depth.
bool run_bench(const char* depth_word);
