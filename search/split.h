// Split points: idle threads get copies of a node's Searcher and share its moves.
//
// Lock rules:
// - smp_lock guards the slots' states and Searchers, n_idle, and every Searcher's in_use,
//   parent, workers, n_workers and processor_id: a split point is made, joined, stopped
//   and dissolved under it.
// - An owner's lock guards its split node (picker, bounds, best result, principal
//   variation) while copies share it. next_split_move takes the owner's lock only.
// - Order: smp_lock first, then owner locks from the outer split point inward; merging
//   and joining hold smp_lock and then the owner's lock.
// - Read without a lock: stop, cutoff, joinable, n_idle (hints), the history and
//   transposition tables.
#pragma once

struct Searcher;

void worker_loop(int slot);
int check_split(Searcher& s);          // 1 when the node was split; the slot now holds a copy
// A waiting slot takes a copy of the open split point nearest the root, as if that
// split had taken it; false when there is none.
bool join_split_point(int slot);
int next_split_move(Searcher& copy);   // 1 and the move in the copy's node, 0 when none left
void signal_cutoff(Searcher& copy);    // a copy's move failed high at its split node
void stop_copies(Searcher& s);         // stop every copy working for s, recursively
void merge_copy(Searcher& copy);       // fold a finished copy into its owner (both locks held)

// Under smp_lock: a free pool Searcher for a copy run on slot, nullptr when none is left.
Searcher* free_pool_searcher(int slot);
// Under smp_lock: the open split point nearest the root below s (s included), or best.
Searcher* best_open_point(Searcher& s, Searcher* best);
void close_split_point(Searcher& s);
void copy_killers(Searcher& to, const Searcher& from);   // no more late joining at s's split node

// The main Searcher's node count for the status line, read on the main thread while a
// search runs: the main Searcher then stands still and only merges change it.
long long main_searcher_nodes();
