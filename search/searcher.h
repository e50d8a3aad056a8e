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
// The main Searcher: the root of every search, pool Searcher 0.
extern Searcher* const main_searcher;
extern std::atomic<int32_t> history_table[2][4096];

void init_searcher(Searcher& s);
void clear_history_table();
void add_history(int side, Move m, int depth_plies);   // (depth)^2, halving past 0x7FFFFF
