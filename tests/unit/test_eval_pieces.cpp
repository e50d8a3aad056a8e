// Piece activity and king attack, and the piece-square values the evaluation starts from.
#include "eval_support.h"

namespace {

using eval_test::EvalTest;

TEST_F(EvalTest, PieceActivityTerms) {
    struct Case {
        const char* fen;
        ScorePair white, black;
    } cases[] = {
        {"7k/8/8/8/8/8/8/N6K w - -", {-8, -8}, {0, 0}},                   // knight in the corner
        {"4k3/8/8/8/8/8/8/3RK3 w - -", {29, 29}, {0, 0}},                 // open file: 9 + 20
        {"4k3/8/8/8/8/8/3P4/3RK3 w - -", {-2, 8}, {0, 0}},                // own passer on the file
        {"4k3/8/8/3P4/8/8/8/3RK3 w - -", {7, 17}, {0, 0}},                // behind its passer
        {"4k3/8/8/3p4/8/8/3P4/3RK3 w - -", {-12, -12}, {0, 0}},           // both colours on the file
        {"4k3/8/8/3P4/8/8/8/3r2K1 w - -", {-10, -10}, {19, 29}},          // behind the enemy passer
        {"4k3/8/8/4N3/3P1P2/8/8/4K3 w - -", {64, 40}, {0, 0}},            // outpost, both pawns behind
        {"4k3/8/4p3/4N3/3P1P2/8/8/4K3 w - -", {48, 32}, {0, 0}},          // enemy pawn in front
        {"4k3/8/3p4/4N3/3P1P2/8/8/4K3 w - -", {16, 16}, {0, 0}},          // can be driven away
        {"4k3/8/8/3p1p2/4n3/8/8/4K3 w - -", {0, 0}, {64, 40}},
        {"4k3/R7/8/8/8/8/8/4K3 w - -", {71, 71}, {0, 0}},                 // seventh rank: 21 + 30 + 20
    };
    for (const Case& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        eval_pawns(s, c);
        eval_pieces(s, c);
        EXPECT_EQ(c.side[white].mid, t.white.mid) << t.fen;
        EXPECT_EQ(c.side[white].end, t.white.end) << t.fen;
        EXPECT_EQ(c.side[black].mid, t.black.mid) << t.fen;
        EXPECT_EQ(c.side[black].end, t.black.end) << t.fen;
    }
}

TEST_F(EvalTest, KingAttackTermByAttackerCount) {
    struct Case {
        int tropism, units, attackers, term;
    } cases[] = {
        {15, 3, 0, 0},
        {15, 3, 1, 10},    // a lone attacker: a quarter of (15 + 27)
        {15, 3, 2, 21},
        {15, 3, 3, 31},    // 42 * 3 / 4
        {15, 3, 4, 36},    // 42 * 7 / 8
        {100, 40, 15, 459},
    };
    for (const Case& t : cases)
        EXPECT_EQ(king_attack_term(t.tropism, t.units, t.attackers), t.term) << t.attackers;
}

TEST_F(EvalTest, KingAttackNeedsTheAttackFlag) {
    setup("6k1/5ppp/8/8/8/3Q4/5PPP/4R1K1 w - -");
    EvalContext on = fresh_context();
    ASSERT_TRUE(on.attacks[white]);
    EvalContext off = on;
    off.attacks[white] = false;
    eval_pawns(s, off);
    eval_pieces(s, off);
    eval_pawns(s, on);
    eval_pieces(s, on);
    EXPECT_GT(on.side[white].mid, off.side[white].mid);   // king attack in the middle game only
    EXPECT_EQ(on.side[white].end, off.side[white].end);
    EXPECT_EQ(on.side[black].mid, off.side[black].mid);

    setup("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - -");   // a queen and nothing more
    EXPECT_FALSE(fresh_context().attacks[white]);
}

TEST_F(EvalTest, PieceSquareValues) {
    struct Case {
        Piece piece;
        Square square;
        int mid, end;
    } cases[] = {
        {white_knight, 0x33, 340, 340}, {black_knight, 0x43, 340, 340},   // d4, d5
        {white_king, 0x06, 0, -20},     {black_king, 0x76, 0, -20},       // g1, g8
        {white_pawn, 0x34, 135, 100},   {black_pawn, 0x44, 135, 100},     // e4, e5
        {white_pawn, 0x25, 107, 100},   {white_pawn, 0x22, 114, 100},     // f3 and c3 differ
        {white_queen, 0x00, 995, 995},  {white_rook, 0x13, 505, 500},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(pst[t.piece][t.square], t.mid) << t.piece << " " << t.square;
        EXPECT_EQ(pst[t.piece][t.square + 8], t.end) << t.piece << " " << t.square;
    }
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(s.pst_sum[white][0], s.pst_sum[black][0]);
    EXPECT_EQ(s.pst_sum[white][1], s.pst_sum[black][1]);
}

TEST_F(EvalTest, CountsPastTheBonusTablesAreBounded) {
    // Promoted men: more open-file and seventh-rank counts than the tables have entries.
    const char* fens[] = {
        "4k3/QQQQQQQQ/8/8/8/8/8/4K3 b - -",
        "4k3/8/8/8/8/8/RRRRRRRR/RRR1K1RR b - -",
        "rrrrkrrr/rrrrrrrr/8/8/8/8/8/4K3 w - -",
    };
    for (const char* fen : fens) {
        setup(fen);
        int mirrored = 0;
        EXPECT_EQ(eval_both_ways(&mirrored), mirrored) << fen;
    }
}

}  // namespace
