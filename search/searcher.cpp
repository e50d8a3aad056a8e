// Process-wide search state: the Searcher pool, shared flags and the history table.
#include "search/searcher.h"

#include "hash/caches.h"

// Holds the pool that split copies and root snapshots are taken from, and one history table shared
// by all Searchers through relaxed atomics.
PoolSearcher searcher_pool[searcher_pool_size];
Searcher* const main_searcher = &searcher_pool[0];
std::atomic<int32_t> history_table[2][4096];

void init_searcher(Searcher& s) {
    init_board_storage(s);
    s.stop.store(0, std::memory_order_relaxed);
    s.cutoff.store(0, std::memory_order_relaxed);
    s.parent = nullptr;
    s.in_use = 0;
    s.n_workers = 0;
    for (Searcher*& w : s.workers) w = nullptr;
    s.processor_id = 0;
    s.caches = &slot_caches[0];
    s.ply = 0;
    s.split_ply = 0;
    // Points into this Searcher's own stack, so it must agree with ply 0 set above.
    s.current_node = &s.stack[0];
}

void clear_history_table() {
    for (auto& side : history_table)
        for (auto& h : side) h.store(0, std::memory_order_relaxed);
}

void add_history(int side, Move m, int depth_plies) {
    // One entry per from-to pair: squares 12 and 28 give 12 * 64 + 28 = 796.
    auto& h = history_table[side][sq64(move_from(m)) * 64 + sq64(move_to(m))];
    int32_t v = h.load(std::memory_order_relaxed) + depth_plies * depth_plies;
    h.store(v, std::memory_order_relaxed);
    // Both sides are halved together, keeping their scores comparable; the entry just stored is
    // included, so 8388608 becomes 4194304.
    if (v > 0x7FFFFF)
        for (auto& sd : history_table)
            for (auto& e : sd) e.store(e.load(std::memory_order_relaxed) >> 1, std::memory_order_relaxed);
}
