// What may change a running search: a stop, a ponder hit, and the limits that end it
// besides the time (nodes, a mate found).
#pragma once
#include <cstdint>
#include "search/request.h"

// The running search ends at its next check; also the search that starts next is not
// reported by the status line until it has started.
void request_stop();
bool stop_requested();   // since the running (or last) search started
// The ponder search goes on as the search for the move: with a clock it is timed from
// now on (the time it has searched counting half), without one it keeps no time limit.
// Nothing happens when no search runs.
void ponder_hit(const ClockSettings* clock);

// The running search's node limit, at each input poll: a stop, or the next poll nearer.
void check_node_limit();
// A thinking line's score: a request's mate limit ends the search once such a mate is found.
void check_mate_limit(int score);
int mate_in(int score);   // moves to mate for the side to move; 0: no mate found
