// The thinking line the search hands to its request's hook (search/request.h), which
// the driver prints in its dialogue's format.
#pragma once
#include <cstdint>
#include "board/types.h"

// A move found without a search (its line is of depth 1): why.
enum ThinkingAnswer : int32_t { answer_none, answer_only_move, answer_bitbase_move, answer_book_move };

// One thinking line: the search fills it in, the driver prints it in its dialogue's format.
struct ThinkingLine {
    int32_t depth;       // iteration, plies
    int32_t seldepth;    // deepest ply reached on the root Searcher itself (split copies not counted)
    int32_t score;       // the search's scale, from the side to move's view
    int32_t bound;       // BoundCode (hash/tt.h): exact, upper after a fail low, lower after a fail high
    int64_t nodes;
    int64_t tbhits;      // bitbase probes that answered
    int32_t table_plies; // a covered bitbase root's distance to mate in plies (+ win, - loss), 0 none
    int32_t time;        // ms since the search started
    int32_t fail_low;    // the root's fail-low state (2 failing low, 1 recovering), for the log
    ThinkingAnswer answer;
    int32_t multipv;     // line number of a search with several lines (1: best); 0: a single-line search
    int32_t pv_length;
    Move pv[max_ply];
};

// A long iteration's progress: the root move the main thread starts (its number in the
// root list from 1), or with move 0 the counters alone.
struct ProgressLine {
    int32_t depth;
    Move move;
    int32_t move_number;
    int64_t nodes;
    int32_t time;        // ms since the search started
};
