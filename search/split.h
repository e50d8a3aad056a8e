// Hooks of the parallel search: split points and the worker loop.
#pragma once

struct Searcher;

// The main-search loop on s from its current node (node entry, or the dispatch of
// a node taken over from a split); true when s's work is over, false when the
// thread has split and must go on with the new copy in its slot.
bool search_node(Searcher& s, bool from_dispatch);

void worker_loop(int slot);
int next_split_move(Searcher& copy);   // 1 and the move in the copy's node, 0 when none left
void signal_cutoff(Searcher& copy);    // a copy's move failed high at its split node
