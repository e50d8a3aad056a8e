// Main search, quiescence search, move picker, root search and thinking output.
#pragma once
#include <atomic>
#include "search/searcher.h"

// Set while find_best_move runs: commands read by the input poll must not start a
// second search or resize tables then.
extern std::atomic<bool> search_running;
extern int32_t search_start_time;   // ms, get_time() as the current search started

// The tables emptied, or once the running search has ended (search/clear_hash.cpp).
void clear_hash();
extern bool hash_clear_pending;   // a clear_hash arrived during the search that runs now

// When it holds moves, the root searches only those ("searchmoves"); set between searches.
struct RootMoveFilter {
    int32_t count = 0;
    Move moves[max_moves];
};
extern RootMoveFilter root_filter;
// Slot 0 every poll_interval nodes: input and time limits (search/poll.cpp).
void poll_search(Searcher& s);
void start_polling();   // a search starts: the first interval
// The next poll comes within this many nodes (a node limit that is near).
void poll_within(int32_t nodes);
// Set by the driver for about ten times as many polls: UCI answers "stop" at once and
// its clocks may be a second for the whole game.
extern bool fast_poll;

Move next_move(Searcher& s);
void qsearch(Searcher& s);
Move find_best_move(Searcher& s);
void root_search(Searcher& s);
// 1: the test-suite style (no thinking lines, one short statistics line); set by the
// driver's pvstyle command.
extern int32_t pv_style;
// The thinking line of the root position with this score (bound: BoundCode); `answer`
// for a move given without a search.
void print_pv(Searcher& s, int score, int bound, bool answer = false);
int display_score(int score);   // mate distances on the +-10000 scale
