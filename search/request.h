// The search's contract: what a caller asks for (SearchRequest), what may change while
// the search runs (SearchControl) and what it answers (SearchResult).
#pragma once
#include <atomic>
#include <cstdint>
#include "board/search_records.h"
#include "search/search_hooks.h"

constexpr int32_t no_time_limit = 16777216;
constexpr int32_t no_depth_limit = 64;   // "sd" and "go" without a depth
// Of the clock near the flag, what both limits leave untouched: the search sees a limit
// only at its next input poll, and the move still travels to the interface.
constexpr int32_t default_clock_reserve = 150;
// The most best lines a search gives at once (MultiPV).
constexpr int32_t max_lines = 256;

// The clock as the dialogue set it: XBoard's level, st, sd, time and otim, UCI's go
// arguments and Move Overhead. The driver owns them; a request carries a copy.
struct ClockSettings {
    int32_t moves_per_control = 10;
    int32_t increment = 0;
    int32_t time_left = 60000;
    int32_t opp_time_left = 60000;
    int32_t fixed_time = no_time_limit;
    int32_t fixed_depth = no_depth_limit;
    // UCI clocks: the moves to the next control as the interface counts them (0: from
    // moves_per_control), the reserve near the flag, and a depth limit that keeps the
    // clock's limits instead of replacing them.
    int32_t moves_to_go = 0;
    int32_t clock_reserve = default_clock_reserve;
    bool depth_with_clock = false;
    // UCI: a depth limit of 1 is one ply (under XBoard "sd 1" still searches two).
    bool exact_depth = false;
    // UCI movetime: the whole time is used (no early stop before an iteration that may
    // not finish, no easy move), ended a poll's span early.
    bool exact_time = false;
};

enum SearchMode : int32_t {
    mode_think,     // the engine's move, on its clock
    mode_predict,   // the opponent's likely move before pondering: a quarter of the time
    mode_ponder,    // on the opponent's time: no time limit until a ponder hit
    mode_analyse,   // no time limit, until stopped
    mode_infinite,  // no time limit (UCI "go infinite", or go without limits)
};
// Analysis always searches: no book move, only move or bitbase move without a search
// (the bitbases still serve inside it).
inline bool always_searches(SearchMode m) { return m == mode_analyse || m == mode_infinite; }

enum OutputStyle : int32_t {
    output_thinking = 0,   // thinking lines and the statistics lines
    output_quiet = 1,      // the test-suite style: no thinking lines, one short statistics line
};

// The root moves the search may play; none: every legal move ("searchmoves").
struct RootMoves {
    int32_t count = 0;
    Move moves[max_moves];
};

// What the search asks of the program around it while it runs; null: nothing.
struct SearchHooks {
    void (*check_input)() = nullptr;   // every input line that has arrived is carried out
    void (*print_thinking)(const ThinkingLine& line) = nullptr;
    // Once an iteration has run about a second: each root move the main thread starts,
    // and the counters about once a second.
    void (*print_progress)(const ProgressLine& line) = nullptr;
};

struct SearchRequest {
    SearchMode mode = mode_think;
    ClockSettings clock;          // depth and time limits
    int64_t node_limit = 0;       // 0: none
    int32_t mate_limit = 0;       // moves: ends once a mate this near is found; 0: none
    RootMoves root_moves;
    RootMoves excluded;           // never searched at the root (all excluded: no legal move)
    int32_t lines = 1;            // best lines with exact scores, 1..max_lines (MultiPV)
    bool use_book = false;        // a book move may be played without a search
    bool use_bitbases = true;     // when loaded
    OutputStyle output = output_thinking;
    bool double_time = false;     // the first search after a set-up gets twice the time
    bool poll_often = false;      // about ten times the polls: "stop" answered at once
    SearchHooks hooks;
};

// The only things that change while a search runs. The search clears both as it starts.
struct SearchControl {
    std::atomic<int32_t> stop{0};          // the search ends at its next check
    std::atomic<bool> ponder_hit{false};   // the ponder search is now the search for the move
};

// How the move was found.
enum ResultKind : int32_t {
    result_searched, result_no_moves, result_only_move, result_bitbase_move, result_book_move, result_refused
};

// One of the best lines of a search: its root move, score, the iteration that gave it.
struct PvLine {
    Move move = 0;
    int32_t score = 0;
    int32_t bound = 3;   // BoundCode (hash/tt.h): exact; several lines cut short by a stop: line 1's may be a bound
    int32_t depth = 0;
    int32_t pv_length = 0;
    Move pv[max_ply];
};

struct SearchResult {
    Move move = 0;          // 0: no legal move, or no search (one was running)
    Move ponder_move = 0;   // the reply the principal variation expects; 0: none
    // The score of the last root move taken while the search ran on its clock (not
    // pondering, not without time limit); the previous search's when there was none.
    int32_t score = 0;
    int32_t depth = 0;      // the last iteration (plies), 1 for a move given without a search
    ResultKind kind = result_searched;
    bool stopped = false;   // ended by a stop or the time, not at its depth limit
    SearchCounters counters{};   // nodes and the other figures of the whole search
    int32_t pv_length = 0;
    Move pv[max_ply];
    // The best lines, best first: as many as the request asked for and there were root
    // moves; one (the move's) with a single line; none without a move. lines[0] is move.
    int32_t line_count = 0;
    PvLine lines[max_lines];
};
