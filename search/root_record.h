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
};

extern RootSearch root_state;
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
