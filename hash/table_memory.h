// Memory for the large tables (transposition table, evaluation and pawn caches).
#pragma once
#include <cstddef>

// Zeroed memory of at least `bytes`, every page faulted in now rather than during a
// search. From 2 MB on it lies on 2 MB pages (rounded up to whole ones): with small
// pages nearly every probe of a large table also misses the TLB. Below that it is
// aligned to `align` (a power of two). nullptr when the machine's memory cannot hold it
// or the allocator refuses; freed with std::free.
void* allocate_table(size_t bytes, size_t align);
