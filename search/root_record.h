// The root search's record: the running request and what the search keeps from one
// iteration, and one search, to the next. Owned by search/: the driver sees only the
// request, the control and the result (search/request.h).
#pragma once
#include <atomic>
#include <cstdint>
#include "bitbase/bitbase.h"
#include "search/request.h"

struct RootSearch {
    const SearchRequest* request = nullptr;   // while find_best_move runs, else null
    std::atomic<bool> running{false};   // find_best_move runs: no second search, no table resize
    int32_t start_time = 0;      // ms, get_time() as the search started
    int32_t root_ply = 0;        // the root's game ply (the Searcher makes moves below it)
    int32_t depth = 0;           // the iteration under way, plies
    int32_t score = 0;           // SearchResult::score
    std::atomic<int32_t> fail_low{0};   // 2: the iteration failed low, 1: recovering from it
    int32_t egbb_mode = 0;       // the root is in the bitbases: only their moves are searched
    int32_t egbb_ply_limit = 0;  // bitbase probes below the root: up to this ply
    bool bitbases = false;       // the request allows the probes
    bool infinite = false;       // no time limit: analysing, or pondering before a hit
    // A covered bitbase root: the table's distance to the end in plies, positive when the
    // side to move wins, negative when it loses; 0 otherwise (draws, no bitbases).
    int32_t table_plies = 0;
    int64_t node_counts[max_moves];   // nodes below each root move, for the next order
    // Several best lines: the lines asked for (at most the root moves), the line whose
    // pass runs (the moves from that index on; the lines before it are set), and the
    // lines of the last complete iteration, best first.
    int32_t lines = 1;
    int32_t line_index = 0;
    int32_t lines_known = 0;   // in root_lines.line
    int32_t best_line_score = 0; // one line: the last value taken for the best move
    // Progress of a long iteration: its start (ms since the search started), progress
    // lines due, and the time of the next counters line.
    int32_t iteration_start = 0;
    bool progress_due = false;
    int32_t next_progress = 0;
};

// The lines of a search for several: those of the last complete iteration, best first,
// and those of the iteration under way. Whole pages of their own, away from the data the
// search reads at every node.
struct alignas(4096) RootLines {
    PvLine line[max_lines];
    PvLine iteration[max_lines];
};

extern RootSearch root_state;
extern RootLines root_lines;
extern SearchControl search_control;

// The running search predicts or ponders, and no ponder hit has come.
inline bool pondering() {
    const SearchMode m = root_state.request->mode;
    return (m == mode_ponder || m == mode_predict) && !search_control.ponder_hit.load(std::memory_order_relaxed);
}

// The bitbases below the root, when the request allows them.
inline bool probe_below_root(Searcher& s, int* score) {
    return root_state.bitbases && search_probe(s, root_state.egbb_ply_limit, score);
}
