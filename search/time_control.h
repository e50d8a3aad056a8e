// Clock settings, set by the driver's clock commands, and the limits of the current search
// (search_time, max_time), which only search/time_alloc.cpp writes.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int32_t no_time_limit = 16777216;
// Of the clock near the flag, what both limits leave untouched: the search sees a limit
// only at its next input poll, and the move still travels to the interface.
constexpr int32_t default_clock_reserve = 150;

struct TimeControl {
    int32_t moves_per_control = 10;
    int32_t increment = 0;
    int32_t time_left = 60000;
    int32_t opp_time_left = 60000;
    int32_t fixed_time = no_time_limit;
    int32_t fixed_depth = 64;
    // UCI clocks: the moves to the next control as the interface counts them (0: from
    // moves_per_control), the reserve near the flag, and a depth limit that keeps the
    // clock's limits instead of replacing them.
    int32_t moves_to_go = 0;
    int32_t clock_reserve = default_clock_reserve;
    bool depth_with_clock = false;
    // UCI: a depth limit of 1 is one ply (under XBoard "sd 1" still searches two).
    bool exact_depth = false;
    std::atomic<int32_t> search_time{0};   // soft limit, ms
    std::atomic<int32_t> max_time{0};      // hard limit, ms
    std::atomic<bool> infinite{false};    // set by the driver: pondering or analysing
    std::atomic<bool> pondering{false};
};

extern TimeControl time_control;

// The limits of a search from the clock settings at game ply hply.
void allocate_time(int hply);
// Every clock setting back to its start-up value, the soft and hard limits left alone.
void reset_clock_settings();
// A ponder hit: the limits of a search of the move now on the board, and half the time
// the search has spent on it so far on top.
void allocate_time_after_ponder_hit(int hply);
// A clear best move gets a quarter of the soft limit, until the search changes its mind.
void quarter_search_time();
void restore_search_time();
void apply_time_limits(int32_t elapsed);   // request_stop once the search's time is up
int32_t ms_to_time_limit(int32_t elapsed); // until the limit that applies now; 0 without one
void check_time_while_waiting();           // slot 0 between pieces of work: the clock only
