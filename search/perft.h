// Leaf counts of the move tree, through the search's own picker and make/unmake.
#pragma once
#include <cstdint>

struct Searcher;

int64_t perft(Searcher& s, int depth);   // prints a dot per root move
int64_t perft_count(Searcher& s, int depth, bool dots);
