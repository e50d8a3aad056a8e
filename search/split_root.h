// Root moves shared with waiting threads: once the first root move is searched, each
// waiting thread takes the next root move into a copy of the root position and searches
// it with a null window; the main thread takes moves too, reads the helpers' values and
// searches again, with the full window, the moves that failed high.
//
// Lock rules: smp_lock first, then the share's lock. The share's moves, window, copies
// and results change under its lock; the copies' list changes under both, so a thread
// that holds smp_lock alone may walk it (late joining, stopping).
#pragma once
#include "board/search_records.h"

struct Searcher;

// One root move's value from a helper: searched with the null window at alpha.
struct RootResult {
    int index;
    int alpha;
    int score;
    bool stopped;   // ended by a stop or the search's end: the value is partial
    SearchCounters counters;
};

// Makes root move b (its place in the pass: the list index less the pass's first) on s and sets up its child for the move's first search:
// no extensions at the root, late quiet moves one ply shallower, the null window at alpha.
void make_root_move(Searcher& s, int b, Move m, int root_depth, int alpha);

// Main thread: s stands at the root after its first move; moves from `first` on are
// shared with the window's alpha. The pass began at index pass_first (the moves before
// it are lines already found): late moves count from there.
void open_root_share(Searcher& s, int alpha, int first, int pass_first = 0);
int take_root_move();                  // main thread: the next root move's index, -1 when none
void set_root_alpha(int alpha);        // main thread: later helpers search with this alpha
bool next_root_result(RootResult& r);  // main thread: a helper's value, false when none is ready
bool root_helpers_busy();              // a helper still searches a root move
bool root_results_waiting();           // a helper's value waits for the main thread
// Main thread: waits for a helper's value (helping the helpers' split points meanwhile).
void wait_for_root_helpers();
// Main thread: no more moves; with `stop` the helpers' searches are stopped. Returns once
// every helper is done; their counters go to s (and to root_node_counts).
void close_root_share(Searcher& s, bool stop);

// Worker side (search/split.cpp): a waiting slot takes a root move; true when its slot now
// runs a root copy, which starts at its node entry.
bool join_root_share(int slot);
bool root_moves_to_take();             // a hint: the share still has moves
int root_share_phase();                // a hint: an IdleCause (search/threads.h)
bool take_fresh_root_copy(int slot);   // once after join_root_share: start at node entry
bool is_root_copy(const Searcher& s);
// The root copy's work is over on this slot: its value goes to the main thread and the
// slot goes back to waiting.
void finish_root_copy(int slot, Searcher& c);
// Under smp_lock: the open split point nearest the root below the root copies, or best.
Searcher* best_root_copy_point(Searcher* best);
bool main_waits_for_root();   // slot 0 is in wait_for_root_helpers
// True when slot 0 (the main thread waiting for helpers) should go back to the root.
bool root_wait_over();
