// The time limits of the running search (search_time, max_time), which only
// search/time_alloc.cpp writes, from the clock settings a request carries.
#pragma once
#include <atomic>
#include <cstdint>
#include "search/request.h"

struct TimeLimits {
    std::atomic<int32_t> search_time{0};   // soft limit, ms
    std::atomic<int32_t> max_time{0};      // hard limit, ms
};

extern TimeLimits time_limits;

// The limits of a search of mode `mode` (a prediction gets a quarter) from the clock at
// game ply hply; double_time after a set-up; quiet: no report line.
void allocate_time(const ClockSettings& clock, SearchMode mode, bool double_time, bool quiet, int hply);
// A ponder hit: the limits of a search of the move now on the board, and half the time
// the search has spent on it so far on top.
void allocate_time_after_ponder_hit(const ClockSettings& clock, int hply);
// A clear best move gets a quarter of the soft limit, until the search changes its mind.
void quarter_search_time();
void restore_search_time();
void apply_time_limits(int32_t elapsed);   // request_stop once the search's time is up
int32_t ms_to_time_limit(int32_t elapsed); // until the limit that applies now; 0 without one
void check_time_while_waiting();           // slot 0 between pieces of work: the clock only
