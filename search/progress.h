// Progress of a long iteration for the interface's counters: the root move the main
// thread starts and the node count about once a second, through the request's hook.
#pragma once
#include <cstdint>
#include "board/types.h"

// At the start of each iteration: no progress lines until it has run a while.
void start_iteration_progress();
// From the search's poll (on the main thread), elapsed ms since the search started.
void poll_progress(int32_t elapsed);
// Root move m (number: its place in the root list, from 1) is started on the main thread.
void print_current_move(Move m, int number);
