// The staged move picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board/see.h"
#include "search/perft.h"
#include "search/picker.h"
#include "test_support.h"

namespace {

TEST(SearchPicker, SelectBestTakesTheFirstHighest) {
    SearchNode& n = board_at(start_position).stack[5];
    const int32_t scores[3] = {1, 1, 3};
    for (int i = 0; i < 3; i++) n.moves[i] = Move(i + 1), n.scores[i] = scores[i];
    std::vector<Move> order;
    for (int i = 0; i < 3; i++) {
        select_best(n, i, 3);
        order.push_back(n.moves[i]);
    }
    EXPECT_EQ(order, (std::vector<Move>{3, 2, 1}));
}

// The pass that serves a whole score at once leaves every list in the order that
// select_best, one move at a time, hands it out: lists with many equal scores, of
// every length up to the node's capacity.
TEST(SearchPicker, NextScorePassesMatchSelectBest) {
    std::mt19937 rng(11);
    SearchNode& a = board_at(start_position).stack[6];
    SearchNode& b = board_at(start_position).stack[7];
    for (int round = 0; round < 400; round++) {
        const int n = 1 + int(rng() % max_moves), spread = 1 + int(rng() % 12);
        for (int i = 0; i < n; i++) {
            a.moves[i] = b.moves[i] = Move(i + 1);
            a.scores[i] = b.scores[i] = int32_t(rng() % spread) * 7 - 30;
        }
        for (int i = 0; i < n; i++) select_best(a, i, n);
        b.sorted_next = *std::max_element(b.scores, b.scores + n);
        for (int i = 0; i < n; i = b.sorted_end) order_next_score(b, i, n);
        ASSERT_TRUE(std::equal(a.moves, a.moves + n, b.moves)) << "round " << round;
    }
}

// Every move the picker hands out, in order (by its quick path when asked).
std::vector<Move> picked(Searcher& s, Move hash = 0, Move k0 = 0, Move k1 = 0, bool quick = false) {
    SearchNode& n = *s.current_node;
    n.stage = picker_new;
    n.hash_move = hash;
    n.killer[0] = k0;
    n.killer[1] = k1;
    std::vector<Move> out;
    while (Move m = quick ? next_move_quick(s) : next_move(s)) out.push_back(m);
    return out;
}

TEST(SearchPicker, StagesDuplicatesAndLosingCaptures) {
    Searcher& s = board_at("4k3/8/1p6/2p1n3/8/2B5/8/R3K3 w - - 0 1");
    Move bxe5 = legal_move(s, "c3e5"), rxa1 = legal_move(s, "a1a7"), bxb4 = legal_move(s, "c3b4");
    ASSERT_NE(bxe5, 0u);
    std::vector<Move> all = picked(s, bxe5, rxa1, bxb4);
    // The table move once, first; killers next; nothing twice; every legal move once.
    EXPECT_EQ(all[0], bxe5);
    EXPECT_EQ(all[1], rxa1);
    EXPECT_EQ(all[2], bxb4);
    std::vector<Move> sorted_all = all, legal = legal_moves(s);
    std::sort(sorted_all.begin(), sorted_all.end());
    std::sort(legal.begin(), legal.end());
    EXPECT_EQ(sorted_all, legal);

    // A bishop taking a guarded knight comes with the captures, untested; a rook
    // taking a pawn guarded by a pawn comes last, after the quiet moves.
    Searcher& t = board_at("4k3/5p2/4n3/8/8/1B6/8/4K3 w - - 0 1");
    EXPECT_EQ(picked(t)[0], legal_move(t, "b3e6"));
    Searcher& u = board_at("4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1");
    std::vector<Move> order = picked(u);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), legal_move(u, "d1d5"));
    EXPECT_EQ(order.size(), legal_moves(u).size());

    // A killer that cannot be played here is left out.
    Searcher& v = board_at(start_position);
    std::vector<Move> plain = picked(v);
    EXPECT_EQ(plain.size(), 20u);
    EXPECT_EQ(picked(v, 0, make_move(0x03, 0x33, white_queen), make_move(0x14, 0x34, black_pawn)), plain);
    EXPECT_EQ(next_move(v), 0u);
}

TEST(SearchPicker, WholeScoreClassesMatchRepeatedSelection) {
    std::mt19937 rng(5);
    for (const char* fen : {start_position, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"}) {
        for (int round = 0; round < 20; round++) {
            for (auto& side : history_table)
                for (auto& h : side) h.store(int32_t(rng() % 4) * 8, std::memory_order_relaxed);
            Searcher& s = board_at(fen);
            std::vector<Move> got = picked(s);
            EXPECT_EQ(picked(s, 0, 0, 0, true), got);
            // The same stages with select_best at every step.
            Searcher& r = board_at(fen, 1);
            SearchNode& n = *r.current_node;
            std::vector<Move> expect, bad;
            n.count = 0;
            gen_captures(r);
            for (int i = 0; i < n.count; i++)
                n.scores[i] = 32 * see_value[move_promotion(n.moves[i])] + 16 * see_value[move_captured(n.moves[i])] -
                              see_value[move_piece(n.moves[i])];
            for (int i = 0; i < n.count; i++) {
                select_best(n, i, n.count);
                Move m = n.moves[i];
                if (is_illegal(r, m)) continue;
                if (see_value[move_captured(m)] < see_value[move_piece(m)] && see(r, m) < 0) bad.push_back(m);
                else expect.push_back(m);
            }
            n.count = 0;
            gen_quiets(r);
            for (int i = 0; i < n.count; i++) {
                Move m = n.moves[i];
                Square f = move_from(m), t = move_to(m);
                n.scores[i] = move_is_castle(m) ? 1000
                                                : history_table[r.player][sq64(f) * 64 + sq64(t)].load() +
                                                      2 * (pst[move_piece(m)][t] - pst[move_piece(m)][f]) - 0x7FFE70;
            }
            for (int i = 0; i < n.count; i++) {
                select_best(n, i, n.count);
                if (!is_illegal(r, n.moves[i])) expect.push_back(n.moves[i]);
            }
            expect.insert(expect.end(), bad.begin(), bad.end());
            EXPECT_EQ(got, expect) << fen << " round " << round;
        }
    }
    clear_history_table();
}

TEST(SearchPicker, CrowdedPositionsStayInTheirLists) {
    // Eighty losing queen captures; a list of pseudo-legal moves past 256.
    for (const char* fen : {"rrqqqrqk/qPqqPPqP/rPPPqPPq/PqqPPqqP/PrPqqPqP/qPrPPPPq/PPqqPPqq/K7 b - - 0 1",
                            "qqqqqqqk/q6q/q6q/q6q/q2q3q/qq5q/PPq3qq/KBq1qq2 b - - 0 1"}) {
        Searcher& s = board_at(fen);
        std::vector<Move> all = picked(s, 0, legal_move(s, "h8g7"), 0);
        EXPECT_LE(s.current_node->count, max_moves);
        EXPECT_LE(s.current_node->bad_count, max_bad_captures);
        std::vector<Move> sorted_all = all;
        std::sort(sorted_all.begin(), sorted_all.end());
        EXPECT_TRUE(std::adjacent_find(sorted_all.begin(), sorted_all.end()) == sorted_all.end());
        for (Move m : all) {
            do_move(s, m);
            EXPECT_FALSE(attacked(s, s.player, king_square(s, s.opponent)));
            undo_move(s);
        }
        EXPECT_GT(all.size(), 50u);
        EXPECT_EQ(perft_count(s, 1, false), int64_t(all.size()));
    }
}

}  // namespace
