// The search's poll: slot 0, every poll_interval nodes, has the request's hook read the
// input and applies the limits.
#pragma once
#include <cstdint>

struct Searcher;

extern int32_t poll_interval;   // nodes between polls, tuned by poll_search

void poll_search(Searcher& s);
// Slot 0 waiting for the copies of a split point: the input and the node limit, without
// the main Searcher's counters, which their merges change.
void poll_while_waiting();
void start_polling();   // a search starts: the first interval
// The next poll comes within this many nodes (a node limit that is near).
void poll_within(int32_t nodes);
