// Evaluation driver: material table, bishop pair, endgame rules and scales, trapped
// pieces, lazy modes and the evaluation cache.
#include "eval_support.h"

namespace {

using eval_test::EvalTest;

struct PairCase {
    const char* fen;
    ScorePair white, black;
};

TEST_F(EvalTest, MaterialBalanceAndBishopPair) {
    const PairCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - -", {200, 200}, {0, 0}},                 // d = 5
        {"4k3/8/8/8/8/8/8/2B1K3 w - -", {100, 75}, {0, 0}},                 // d = 3
        {"3qk3/8/8/8/8/8/8/R3K3 w - -", {0, 0}, {100, 75}},                 // d = -4
        {"3rk3/8/8/8/8/8/8/1NB1K3 w - -", {50, 50}, {0, 0}},                // two minors up
        {"3bk3/8/8/8/8/8/8/R3K3 w - -", {50, 50}, {0, 0}},                  // d = 2
        {"1n2k1n1/8/8/8/8/8/8/2B1KB2 w - -", {46, 70}, {0, 0}},             // pair against knights
        {"1n2kb2/8/8/8/8/8/8/2B1KB2 w - -", {33, 50}, {0, 0}},              // pair against a bishop
        {"4k3/8/8/8/8/8/8/2B1KB2 w - -", {253, 280}, {0, 0}},               // pair against nothing, d = 6
        {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - -", {33, 50}, {33, 50}},            // both pairs
        {"2b1kb2/8/8/8/8/8/8/1N2KN2 b - -", {0, 0}, {46, 70}},
    };
    for (const PairCase& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        material_terms(s, c.side);
        EXPECT_EQ(c.side[white].mid, t.white.mid) << t.fen;
        EXPECT_EQ(c.side[white].end, t.white.end) << t.fen;
        EXPECT_EQ(c.side[black].mid, t.black.mid) << t.fen;
        EXPECT_EQ(c.side[black].end, t.black.end) << t.fen;
    }
}

TEST_F(EvalTest, EndgameRulesSetScalesAndTerms) {
    struct Case {
        const char* fen;
        int white_scale, black_scale;
        int white_end, black_end;   // endgame terms of rules 1 and 2
    } cases[] = {
        {"4k3/pp6/8/8/8/8/PPP5/4K3 w - -", 8, 8, 100, 0},        // pawn ending, White a pawn up
        {"4k3/pp6/8/8/8/8/PP6/4K3 w - -", 8, 8, 0, 0},            // equal pawns
        {"4k3/8/8/8/8/8/8/R3K3 w - -", 8, 0, 430, 0},             // bare king, kings 7 apart
        {"4k3/8/8/8/8/8/8/2B1K3 w - -", 0, 0, 0, 0},              // one minor cannot win
        {"4k3/8/8/8/8/8/8/1N2KN2 w - -", 0, 0, 430, 0},           // two knights cannot win
        {"4k3/8/8/8/8/8/8/R3K2b w - -", 1, 0, 0, 0},              // no pawns, rook against bishop
        {"4k3/8/8/8/8/8/8/2BnKB2 w - -", 4, 0, 0, 0},             // two bishops against a knight
        {"r3k3/8/8/8/8/8/4P3/R3K3 w - -", 2, 1, 0, 0},            // one pawn, equal pieces
        {"2b1k3/8/8/8/8/8/4P3/4KB2 w - -", 1, 0, 0, 0},           // one pawn and a bishop
        {"4k3/pp6/8/8/8/8/PPP5/2B1Kb2 w - -", 4, 8, 0, 0},        // opposite bishops alone
        {"r3k3/pp6/8/8/8/8/PP6/R1B1Kb2 w - -", 6, 6, 0, 0},       // opposite bishops with rooks
        {"4k3/pp6/8/8/8/8/PPP5/2B1K1b1 w - -", 8, 8, 0, 0},       // same-coloured bishops
    };
    for (const Case& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        endgame_rules(s, c.side, c.scale);
        EXPECT_EQ(c.scale[white], t.white_scale) << t.fen;
        EXPECT_EQ(c.scale[black], t.black_scale) << t.fen;
        EXPECT_EQ(c.side[white].end, t.white_end) << t.fen;
        EXPECT_EQ(c.side[black].end, t.black_end) << t.fen;
    }
}

TEST_F(EvalTest, HopelessMaterialEvaluatesToZeroFromEitherSide) {
    const char* fens[] = {
        "8/8/8/4k3/8/8/8/4K3",      "8/8/8/4k3/8/8/8/2B1K3",  "8/8/8/4k3/8/8/8/1N2K3",
        "8/8/8/4k3/8/8/8/1N2KN2",   "2b5/8/8/4k3/8/8/8/4K3",  "1n4n1/8/8/4k3/8/8/8/4K3",
    };
    for (const char* f : fens) {
        for (const char* side : {" w - -", " b - -"}) {
            std::string fen = std::string(f) + side;
            setup(fen.c_str());
            int mirrored = 0;
            EXPECT_EQ(eval_both_ways(&mirrored), 0) << fen;
            EXPECT_EQ(mirrored, 0) << fen;
        }
    }
}

TEST_F(EvalTest, RookPawnWithTheWrongBishopIsADraw) {
    struct Case {
        const char* fen;
        bool drawn;
    } cases[] = {
        {"8/1k6/8/P7/3B4/8/8/K7", true},     // bishop d4 cannot cover a8
        {"8/1k6/8/P7/2B5/8/8/K7", false},    // bishop c4 can
        {"8/6k1/8/7P/4B3/8/8/7K", true},     // h-pawn, light bishop, dark corner
        {"8/6k1/8/7P/5B2/8/8/7K", false},
        {"8/8/1k6/8/P7/8/8/K7", true},       // no bishop, king on the b-file ahead of the pawn
        {"8/1k6/1p6/P7/3B4/8/8/K7", false},  // a black pawn on the b-file
        {"8/8/8/8/P7/8/5k2/K7", false},      // king far from the corner
        {"k7/8/8/3b4/p7/8/1K6/8", true},     // Black's a-pawn, bishop d5 cannot cover a1
        {"k7/8/8/2b5/p7/8/1K6/8", false},    // bishop c5 can
        {"7k/8/8/4b3/7p/8/6K1/8", true},     // Black's h-pawn, dark bishop, light corner h1
    };
    for (const Case& t : cases) {
        for (const char* side : {" w - -", " b - -"}) {
            std::string fen = std::string(t.fen) + side;
            setup(fen.c_str());
            int mirrored = 0;
            int score = eval_both_ways(&mirrored);
            EXPECT_EQ(score, mirrored) << fen;
            if (t.drawn) EXPECT_EQ(score, 0) << fen;
            else EXPECT_NE(score, 0) << fen;
        }
    }
}

TEST_F(EvalTest, TrappedPiecePatterns) {
    const PairCase cases[] = {
        {"4k3/B7/1p6/8/8/8/8/4K3 w - -", {-80, -80}, {0, 0}},
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - -", {-120, -120}, {0, 0}},
        {"1B2k3/2p5/1p6/8/8/8/8/4K3 w - -", {-120, -120}, {0, 0}},   // b8 needs the c7 pawn
        {"1B2k3/8/1p6/8/8/8/8/4K3 w - -", {0, 0}, {0, 0}},
        {"4k3/8/8/8/8/6P1/7b/4K3 w - -", {0, 0}, {-80, -80}},
        {"4k3/8/B7/1p6/8/8/8/4K3 w - -", {-50, -50}, {0, 0}},
        {"4k3/8/8/8/6P1/7b/8/4K3 w - -", {0, 0}, {-50, -50}},
        {"4k3/Np6/2p5/8/8/8/8/4K3 w - -", {-50, -50}, {0, 0}},
        {"4k3/Np6/8/8/8/8/8/4K3 w - -", {0, 0}, {0, 0}},
        {"4k2N/5p2/8/8/8/8/8/4K3 w - -", {0, 0}, {0, 0}},             // h8 with f7: no
        {"4k2N/6p1/8/8/8/8/8/4K3 w - -", {-50, -50}, {0, 0}},
        {"4k3/8/8/8/8/8/2P5/n3K3 w - -", {0, 0}, {-50, -50}},
        {"4k3/8/8/8/8/8/8/6KR w - -", {-90, 0}, {0, 0}},
        {"1k6/r7/8/8/8/8/8/4K3 w - -", {0, 0}, {-90, 0}},
    };
    for (const PairCase& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        trapped_terms(s, c.side);
        EXPECT_EQ(c.side[white].mid, t.white.mid) << t.fen;
        EXPECT_EQ(c.side[white].end, t.white.end) << t.fen;
        EXPECT_EQ(c.side[black].mid, t.black.mid) << t.fen;
        EXPECT_EQ(c.side[black].end, t.black.end) << t.fen;
    }
}

TEST_F(EvalTest, BlendTurnsAndScales) {
    setup("4k3/8/8/8/8/8/8/4K3 w - -");
    EvalContext c = fresh_context();
    c.phase = 16;
    c.side[white] = {100, 50};   // 100 * 16 + 50 * 48 = 4000, / 64 = 62
    EXPECT_EQ(blend_score(s, c), 62);
    c.scale[white] = 4;
    EXPECT_EQ(blend_score(s, c), 31);
    // Black to move and behind: the scale of the side ahead (White) still applies.
    s.player = black, s.opponent = white;
    EXPECT_EQ(blend_score(s, c), -31);
    c.scale[black] = 2;
    EXPECT_EQ(blend_score(s, c), -31);
    c.side[white] = {-100, -50};   // now Black is ahead and to move: Black's scale
    EXPECT_EQ(blend_score(s, c), 62 * 2 / 8);
    c.side[white] = {-1, 0};       // -16 / 64 truncates toward zero on both sides
    EXPECT_EQ(blend_score(s, c), 0);
}

}  // namespace

namespace {

using eval_test::EvalTest;

struct LazyTest : EvalTest {
    // Evaluate as the search does at ply 1, after a parent node with the given work values.
    void at_ply_one(int parent_flags, int parent_score, int parent_lazy) {
        s.ply = 1;
        s.current_node = &s.stack[1];
        s.stack[0].eval_flags = int16_t(parent_flags);
        s.stack[0].eval_work[0] = parent_score;
        s.stack[0].eval_work[1] = parent_lazy;
    }
    void window(int alpha, int beta) {
        s.current_node->alpha = alpha;
        s.current_node->beta = beta;
    }
    bool caches_untouched() {
        for (int i = 0; i < 256; ++i)
            if (slot_caches[0].eval[i].key != 0 || slot_caches[0].pawn[i].key != 0) return false;
        return true;
    }
    // Stage-1 lazy score, stage-2 lazy score and full score of the current position.
    void reference(int* stage1, int* stage2, int* full) {
        at_ply_one(1, 0, 0);
        *stage1 = evaluate(s, eval_estimate);
        *full = evaluate(s, eval_full);
        *stage2 = s.current_node->eval_work[1];
        clear_caches(0);
        s.full_evals = s.lazy_evals = 0;
    }
};

const char* const middlegame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R1BQ1RK1 w - -";
const char* const race = "7k/8/8/PP6/8/8/8/7K w - -";   // stage 2 adds a won pawn race

TEST_F(LazyTest, EstimateModeNeverTouchesTheCaches) {
    setup(middlegame);
    at_ply_one(1, 0, 0);
    int unsettled = evaluate(s, eval_estimate);
    EXPECT_EQ(s.lazy_evals, 1);
    EXPECT_EQ(s.full_evals, 0);
    EXPECT_EQ(s.current_node->eval_flags & eval_unsettled, 1);
    EXPECT_EQ(s.current_node->eval_work[0], unsettled);
    EXPECT_TRUE(caches_untouched());

    // A settled parent corrects the estimate by what its own lazy score missed.
    at_ply_one(0, -500, 0);
    EXPECT_EQ(evaluate(s, eval_estimate), unsettled + 500);
    // A check on either of the last two moves unsettles the position again.
    s.hply = 2;
    s.history[0].checks = 1;
    s.history[1].checks = 0;
    EXPECT_EQ(evaluate(s, eval_estimate), unsettled);
    s.history[0].checks = 0;
    s.history[1].checks = 2;
    EXPECT_EQ(evaluate(s, eval_estimate), unsettled);
    s.history[1].checks = 0;
    EXPECT_EQ(evaluate(s, eval_estimate), unsettled + 500);
    s.hply = 0;
    EXPECT_EQ(s.lazy_evals, 5);
    EXPECT_TRUE(caches_untouched());
}

TEST_F(LazyTest, LazyReturnsOnlyOutsideTheMargins) {
    for (const char* fen : {middlegame, race}) {
        setup(fen);
        int l1, l2, full;
        reference(&l1, &l2, &full);
        at_ply_one(1, 0, 0);
        int lazy_seen = 0;
        for (int alpha = l1 - 1000; alpha <= l1 + 1000; alpha += 37) {
            for (int width : {1, 50, 400}) {
                window(alpha, alpha + width);
                int before = s.lazy_evals;
                int score = evaluate(s, eval_lazy);
                if (s.lazy_evals != before) {
                    ++lazy_seen;
                    EXPECT_TRUE(score == l1 || score == l2) << fen;
                    EXPECT_TRUE(score - 300 > alpha + width || score + 300 < alpha) << fen << " " << alpha;
                    EXPECT_EQ(s.current_node->eval_flags & eval_unsettled, 1);
                } else {
                    EXPECT_EQ(score, full) << fen << " " << alpha;
                }
            }
        }
        EXPECT_GT(lazy_seen, 0);
    }
    // The race position's pawn race only shows after stage 1: a window that stage 1
    // cannot decide is decided lazily by stage 2.
    setup(race);
    int l1, l2, full;
    reference(&l1, &l2, &full);
    ASSERT_GT(l2 - l1, 600);
    at_ply_one(1, 0, 0);
    window(l1 - 300, l1 + 300);
    EXPECT_EQ(evaluate(s, eval_lazy), l2);
    EXPECT_EQ(s.lazy_evals, 1);
}

TEST_F(LazyTest, SettledEstimateFallsBackToThePlainLazyScore) {
    setup(middlegame);
    int l1, l2, full;
    reference(&l1, &l2, &full);
    ASSERT_LT(std::abs(l1 - l2), 140);
    at_ply_one(0, -500, 0);
    window(l1 + 100, l1 + 101);   // the corrected estimate l1 + 500 is far above
    EXPECT_EQ(evaluate(s, eval_lazy), l1 + 500);
    window(l1 + 499, l1 + 501);   // the estimate is inside, the plain score far below
    EXPECT_EQ(evaluate(s, eval_lazy), l1);
    EXPECT_EQ(s.current_node->eval_work[0], l1);

    // After stage 2 the corrected estimate has the narrower margin 150 ...
    at_ply_one(0, 0, 0);
    window(l2 + 151, l2 + 152);
    EXPECT_EQ(evaluate(s, eval_lazy), l2);
    EXPECT_EQ(s.lazy_evals, 3);
    // ... unless the last move took a queen.
    s.hply = 1;
    s.history[0].checks = 0;
    s.history[0].move = make_move(0x33, 0x43, white_knight, black_queen);
    EXPECT_EQ(evaluate(s, eval_lazy), full);
    s.hply = 0;
}

TEST_F(LazyTest, CacheHoldsWhitesViewAndHitsAreCounted) {
    setup("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R1BQ1RK1 b - -");
    s.ply = 0;
    s.current_node = &s.stack[0];
    int score = evaluate(s, eval_full);
    int lazy = s.current_node->eval_work[1];
    EvalCacheEntry& e = slot_caches[0].eval[eval_cache_index(slot_caches[0], eval_cache_key(s))];
    EXPECT_EQ(e.key, eval_cache_key(s));
    EXPECT_EQ(e.score, -score);
    EXPECT_EQ(e.lazy_score, -lazy);
    EXPECT_EQ(evaluate(s, eval_full), score);
    EXPECT_EQ(s.full_evals, 2);

    e.score = 123;
    e.lazy_score = 45;
    e.eval_flags = eval_unsettled;
    EXPECT_EQ(evaluate(s, eval_full), -123);
    EXPECT_EQ(s.current_node->eval_work[1], -45);
    EXPECT_EQ(s.current_node->eval_flags, 1);
    EXPECT_EQ(s.full_evals, 3);
    EXPECT_EQ(s.lazy_evals, 0);
}

TEST_F(EvalTest, CacheKeepsTheSidesToMoveApart) {
    // The race counts a tempo for the side to move: same men, different scores.
    const char* black_to_move = "8/PPPk4/8/8/8/8/4Kppp/8 b - -";
    setup(black_to_move);
    int cold = evaluate(s, eval_full);
    setup("8/PPPk4/8/8/8/8/4Kppp/8 w - -");
    evaluate(s, eval_full);
    ASSERT_TRUE(set_fen(s, black_to_move));
    EXPECT_EQ(evaluate(s, eval_full), cold);
}

}  // namespace
