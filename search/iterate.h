// Iterative deepening: the root search at one more ply each time, inside an aspiration
// window, until the depth limit, the time or a stop.
#pragma once

struct Searcher;

// s stands at the root with its ordered move list (search/find_best_move.cpp).
void iterate(Searcher& s);
