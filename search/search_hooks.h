// What the search asks of the program around it. The search owns this header and the
// driver implements it, so that nothing in search/ includes the driver.
#pragma once
#include <cstdint>
#include "board/types.h"

// One thinking line: the search fills it in, the driver prints it in its dialogue's format.
struct ThinkingLine {
    int32_t depth;       // iteration, plies
    int32_t seldepth;    // deepest ply reached on the root Searcher itself (split copies not counted)
    int32_t score;       // the search's scale, from the side to move's view
    int32_t bound;       // BoundCode (hash/tt.h): exact, upper after a fail low, lower after a fail high
    int64_t nodes;
    int32_t time;        // ms since the search started
    int32_t pv_length;
    bool answer;         // a move given without a search: the only move, a book or bitbase move
    Move pv[max_ply];
};

void print_thinking(const ThinkingLine& line);

// Every input line that has arrived is carried out; a command that cannot wait ends the
// search (request_stop).
void check_input();
