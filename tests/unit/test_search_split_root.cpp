// Root moves shared with waiting threads: the hand-out, the helpers' copies and values,
// and the rule that keeps slot 0 out of the root copies' split points.
#include <gtest/gtest.h>

#include <vector>

#include "search/picker.h"
#include "search/root_record.h"
#include "search/split.h"
#include "search/split_root.h"
#include "search/threads.h"
#include "search_support.h"

namespace {

constexpr const char* root_fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

// The main Searcher at the root with its legal moves listed and its first move searched,
// the slots 1 to `waiting` waiting with no thread behind them.
Searcher& root_with_waiting_slots(int waiting) {
    Searcher& s = main_searcher_at(root_fen);
    SearchNode& root = s.stack[0];
    const std::vector<Move> moves = legal_moves(s);
    root.count = int(moves.size());
    for (int i = 0; i < root.count; i++) root.moves[i] = moves[i];
    root.depth = 6 * unit_depth;
    root.alpha = 20;
    root.beta = 30000;
    clear_counters(s);
    n_processors = waiting + 1;
    for (int i = 1; i <= waiting; i++) processors[i].state = processor_wait;
    n_idle = waiting;
    processors[0].searcher = &s;
    processors[0].state = processor_go;
    return s;
}

void clear_slots() {
    for (int i = 1; i < max_processors; i++) {
        processors[i].state = processor_dead;
        processors[i].searcher = nullptr;
    }
    processors[0].searcher = main_searcher;
    processors[0].state = processor_go;
    n_processors = 1;
    n_idle = 0;
}

// A helper's copy is done: its root move's child ends with `score` for the side it moved to.
void finish_with(int slot, int child_score, int64_t nodes) {
    Searcher& c = *processors[slot].searcher.load();
    c.stack[1].best_score = child_score;
    c.nodes = nodes;
    finish_root_copy(slot, c);
}

}  // namespace

TEST(SearchSplitRoot, HelpersTakeTheMovesInOrderWithTheAlphaOfTheirStart) {
    Searcher& s = root_with_waiting_slots(2);
    const SearchNode& root = s.stack[0];
    open_root_share(s, root.alpha, 1);
    ASSERT_TRUE(root_moves_to_take());

    ASSERT_TRUE(join_root_share(1));
    EXPECT_TRUE(take_fresh_root_copy(1));
    EXPECT_FALSE(take_fresh_root_copy(1)) << "once";
    Searcher& c = *processors[1].searcher.load();
    EXPECT_EQ(processors[1].state, processor_go);
    EXPECT_TRUE(is_root_copy(c));
    EXPECT_FALSE(is_root_copy(s));
    EXPECT_EQ(c.processor_id, 1);
    EXPECT_EQ(c.ply, 1);
    EXPECT_EQ(c.split_ply, 1);
    EXPECT_EQ(c.stack[0].current_index, 1);
    EXPECT_EQ(c.history[c.hply - 1].move, root.moves[1]);
    EXPECT_EQ(c.stack[1].alpha, -21);   // the null window at the root's alpha
    EXPECT_EQ(c.stack[1].beta, -20);
    EXPECT_EQ(c.stack[1].node_type, cut_node);
    EXPECT_EQ(c.stack[1].depth, 5 * unit_depth);

    EXPECT_EQ(take_root_move(), 2) << "the main thread takes the next move";
    set_root_alpha(35);
    ASSERT_TRUE(join_root_share(2));
    Searcher& d = *processors[2].searcher.load();
    EXPECT_EQ(d.stack[0].current_index, 3);
    EXPECT_EQ(d.stack[1].alpha, -36);
    EXPECT_TRUE(root_helpers_busy());

    RootResult r;
    EXPECT_FALSE(next_root_result(r));
    finish_with(2, -50, 700);   // move 3 fails high on its window: 50 > 35
    EXPECT_EQ(processors[2].state, processor_wait);
    EXPECT_EQ(processors[2].searcher.load(), nullptr);
    ASSERT_TRUE(next_root_result(r));
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(r.alpha, 35);
    EXPECT_EQ(r.score, 50);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.counters.nodes, 700);
    EXPECT_TRUE(root_helpers_busy());

    finish_with(1, 10, 300);   // move 1 fails low; its value is left for the close
    EXPECT_FALSE(root_helpers_busy());
    const int64_t counted = root_state.node_counts[1];
    close_root_share(s, false);
    EXPECT_EQ(s.nodes, 300) << "the values not read are counted at the close";
    EXPECT_EQ(root_state.node_counts[1], counted + 300);
    EXPECT_FALSE(root_moves_to_take());
    EXPECT_EQ(take_root_move(), -1);
    processors[3].state = processor_wait;
    n_processors = 4;
    EXPECT_FALSE(join_root_share(3)) << "closed";
    for (Searcher& p : searcher_pool) {
        if (&p != main_searcher) {
            EXPECT_EQ(p.in_use, 0);
        }
    }
    clear_slots();
}

// The main thread searches its own root move while a helper's root copy splits: slot 0,
// waiting for its own split point to finish, is not taken (it must be back at the root
// once the main Searcher is done); another waiting slot is.
TEST(SearchSplitRoot, SlotZeroStaysOutOfTheRootCopiesSplitPoints) {
    Searcher& s = root_with_waiting_slots(2);
    open_root_share(s, s.stack[0].alpha, 1);
    ASSERT_TRUE(join_root_share(1));
    Searcher& c = *processors[1].searcher.load();
    ASSERT_TRUE(take_fresh_root_copy(1));
    // c's node at ply 1 after its first reply: a split candidate.
    SearchNode& n = *c.current_node;
    n.depth = 6 * unit_depth;
    n.legal_moves = 1;
    n.stage = picking_quiets;
    n.best_score = -40;
    n.hash_flag = upper;
    n.search_state = state_moves;
    smp_depth = 4;
    processors[0].state = processor_wait;
    n_idle = 2;
    ASSERT_EQ(check_split(c), 1);
    EXPECT_EQ(processors[0].state, processor_wait) << "slot 0 not taken";
    EXPECT_EQ(processors[2].state, processor_go);
    EXPECT_EQ(processors[2].searcher.load()->parent, &c);
    EXPECT_EQ(c.n_workers, 2) << "slot 2 and the splitting slot";
    // Dissolve the split by hand, as the copies' merges would.
    while (next_split_move(*processors[2].searcher.load())) {}
    for (Searcher*& w : c.workers) {
        if (w) w->in_use = 0;
        w = nullptr;
    }
    c.n_workers = 0;
    processors[1].searcher = &c;
    finish_with(1, 0, 0);
    close_root_share(s, false);
    clear_slots();
}

// No pool Searcher left for the snapshot: no helper joins and the main thread takes every
// root move itself, in order.
TEST(SearchSplitRoot, PoolRunningOutLeavesEveryMoveToTheMainThread) {
    Searcher& s = root_with_waiting_slots(1);
    std::vector<Searcher*> taken;
    for (Searcher& p : searcher_pool)
        if (!p.in_use) {
            p.in_use = 1;
            taken.push_back(&p);
        }
    open_root_share(s, s.stack[0].alpha, 1);
    EXPECT_FALSE(root_moves_to_take());
    EXPECT_FALSE(join_root_share(1));
    EXPECT_EQ(processors[1].state, processor_wait);
    for (int b = 1; b < s.stack[0].count; b++) EXPECT_EQ(take_root_move(), b);
    EXPECT_EQ(take_root_move(), -1);
    EXPECT_FALSE(root_helpers_busy());
    close_root_share(s, false);
    for (Searcher* p : taken) p->in_use = 0;
    clear_slots();
}
