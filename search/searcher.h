// Search context: node types and states, the Searcher pool and the shared search state.
#pragma once
#include <atomic>
#include <cstdint>
#include "board/search_records.h"

enum NodeType : int { pv_node = 0, cut_node = 1, all_node = 2 };
// Where a main-search node is: its null move to try or under way, its move loop, the
// check for internal iterative deepening, the shallower IID pass, the move loop after it.
enum SearchState : int32_t {
    state_null = 1, state_moves = 2, state_iid_check = 3, state_iid = 4, state_after_iid = 5
};

// Process-wide search state.
constexpr int searcher_pool_size = 512;   // the main Searcher and every split copy
// On cache lines of their own: the split fields at the end of one copy would share a line
// with the board of the next, which another thread searches.
struct alignas(64) PoolSearcher : Searcher {};
extern PoolSearcher searcher_pool[searcher_pool_size];
extern Searcher* main_searcher;
// Set by request_stop (search/root.cpp), cleared as a search starts.
extern std::atomic<int32_t> abort_search;
extern int32_t search_depth;
extern int32_t root_score;
extern std::atomic<int32_t> root_fail_low;
extern int32_t poll_interval;   // nodes between polls, tuned by search/poll.cpp
extern int32_t egbb_root_mode;
extern int32_t egbb_ply_limit;
extern std::atomic<int32_t> history_table[2][4096];
extern int64_t root_node_counts[max_moves];

void init_searcher(Searcher& s);
void request_stop();   // the running search ends at its next check
void clear_history_table();
void add_history(int side, Move m, int depth_plies);   // (depth)^2, halving past 0x7FFFFF
