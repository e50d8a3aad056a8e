// What every iteration of the root search shares, with one line or several: the
// aspiration window around the last value, the line stored into the table, the root
// list's entries swapped together, the time rules between iterations.
#pragma once
#include "board/types.h"

struct Searcher;
struct SearchNode;

// No new iteration once this share of the soft limit is spent, unless failing low; out
// of a fail low the extra time stays while the score still falls by this much.
constexpr double iteration_time_share = 0.75;
constexpr int falling_score = 50;

// Aspiration: the first window lies this far around the root order's score, with this
// step after a failure.
constexpr int first_window = 100;
constexpr int first_step = 25;

// The aspiration window of the next iteration (its step widens after a failure).
struct Window {
    int alpha, beta, step;
};

// The window around a first estimate (the root order's score).
inline Window first_window_around(int score) { return {score - first_window, score + first_window, first_step}; }

// The window after value v of the iteration at depth; false when v fell outside the
// window, and the same depth is searched again.
bool next_window(Window& w, int v, int depth);

// A line from the root goes into the table as move-only entries.
void store_line(Searcher& s, const Move* pv, int length);

// Root list entries i and j change places, with their scores and node counts.
void swap_root(SearchNode& root, int i, int j);
