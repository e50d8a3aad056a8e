// Pawn structure, king shelter and the pawn cache; passed pawns and races.
#include "eval_support.h"

namespace {

using eval_test::EvalTest;

TEST_F(EvalTest, FilePawnBytesHoldOneFileEach) {
    setup("4k3/p6p/8/2p5/8/5P2/P2P4/4K3 w - -");
    EvalContext c = fresh_context();
    const uint8_t white_files[8] = {0x02, 0, 0, 0x02, 0, 0x04, 0, 0};
    const uint8_t black_files[8] = {0x40, 0, 0x10, 0, 0, 0, 0, 0x40};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(c.file_pawns[white][f], white_files[f]) << f;
        EXPECT_EQ(c.file_pawns[black][f], black_files[f]) << f;
    }
}

TEST_F(EvalTest, PawnStructureTerms) {
    struct Case {
        const char* fen;
        ScorePair score;   // White minus Black
        uint8_t passed_white, passed_black;
    } cases[] = {
        {"4k3/8/8/8/8/8/P7/4K3 w - -", {-15, -20}, 0x01, 0},            // isolated, open file
        {"4k3/8/8/8/8/8/P6P/4K3 w - -", {-30, -40}, 0x81, 0},           // two isolated pawns
        {"4k3/8/8/8/8/4P3/4P3/4K3 w - -", {-41, -50}, 0x10, 0},         // doubled: both charged
        {"4k3/8/8/8/3PP3/8/8/4K3 w - -", {4, 8}, 0x18, 0},              // a duo
        {"4k3/8/8/8/4P3/3P4/8/4K3 w - -", {-12, -8}, 0x18, 0},          // d3 backward, e4 defended
        {"4k3/8/p7/8/1PP5/8/8/4K3 w - -", {26, 39}, 0x04, 0},           // b4 candidate, a6 isolated
        {"4k3/8/p7/8/8/8/P7/4K3 w - -", {0, 0}, 0, 0},                  // mirror-equal structure
    };
    for (const Case& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        ScorePair p = eval_pawns(s, c);
        EXPECT_EQ(p.mid, t.score.mid) << t.fen;
        EXPECT_EQ(p.end, t.score.end) << t.fen;
        EXPECT_EQ(s.pawn_info.passed_files[white], t.passed_white) << t.fen;
        EXPECT_EQ(s.pawn_info.passed_files[black], t.passed_black) << t.fen;
        // The mirror image scores the negation.
        mirror_board(s);
        c = fresh_context();
        ScorePair m = eval_pawns(s, c);
        EXPECT_EQ(m.mid, -t.score.mid) << t.fen;
        EXPECT_EQ(m.end, -t.score.end) << t.fen;
        EXPECT_EQ(s.pawn_info.passed_files[black], t.passed_white) << t.fen;
    }
}

TEST_F(EvalTest, KingShelterCounts) {
    struct Case {
        const char* fen;
        int king;   // PawnInfo slot: 0 the black king, 1 the white king
        int term, danger;
    } cases[] = {
        {"6k1/8/8/8/8/8/PPP5/1K6 w - -", 1, -90, 1},        // a2 b2 c2, king b1: 2 + 4 + 3
        {"k7/8/8/8/8/6P1/5P1P/6K1 w - -", 1, -60, 0},       // f2 g3 h2: 7, less 1
        {"4k3/8/8/8/8/8/3PPP2/4K3 w - -", 1, 0, 4},         // centre king
        {"4k3/8/8/8/8/4p3/3PPP2/4K3 w - -", 1, 0, 6},       // two king squares under pawn attack
        {"k7/8/8/8/8/5ppp/8/6K1 w - -", 1, 160, 10},        // bare king facing a storm: above 127
        {"6k1/8/5PPP/8/8/8/8/K7 b - -", 0, 160, 10},        // the same for Black
        {"k7/8/8/8/8/8/5ppp/6K1 w - -", 1, 40, 9},         // pawns next to the king do not storm
        {"k7/8/8/8/8/8/8/6K1 w - -", 1, 80, 7},             // three open files
        {"1k6/ppp5/8/8/8/8/8/6K1 w - -", 0, -90, 1},
    };
    for (const Case& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        compute_shelter(s, c, t.king == 1, t.king == 0);
        EXPECT_EQ(shelter_term(s.pawn_info, t.king), t.term) << t.fen;
        EXPECT_EQ(s.pawn_info.danger[t.king], t.danger) << t.fen;
        EXPECT_EQ(s.pawn_info.shelter_valid[t.king], 1) << t.fen;
        EXPECT_EQ(s.pawn_info.shelter_valid[1 - t.king], 0) << t.fen;
    }
}

TEST_F(EvalTest, PawnCacheRecomputesTheShelterWhenAKingMoves) {
    setup("k7/8/8/8/8/8/PPP5/1K6 w - -");
    EvalContext c = fresh_context();
    c.attacks[black] = true;   // the white king's shelter is needed
    eval_pawns(s, c);
    EXPECT_EQ(shelter_term(s.pawn_info, 1), -90);

    // Same pawns, king on g1: a cache hit, but the shelter belongs to the new square.
    ASSERT_TRUE(set_fen(s, "k7/8/8/8/8/8/PPP5/6K1 w - -"));
    c = fresh_context();
    c.attacks[black] = true;
    eval_pawns(s, c);
    EXPECT_EQ(shelter_term(s.pawn_info, 1), 80);
    EXPECT_EQ(s.pawn_info.shelter_king[white], 0x06);

    // A needed shelter that was never computed is computed on a hit.
    c.attacks[white] = true;
    eval_pawns(s, c);
    EXPECT_EQ(s.pawn_info.shelter_valid[0], 1);

    // Kings unmoved and flags valid: the entry is taken as it stands.
    ASSERT_TRUE(set_fen(s, "k7/8/8/8/8/8/PPP5/1K6 w - -"));
    c = fresh_context();
    c.attacks[black] = true;
    PawnCacheEntry& e = slot_caches[0].pawn[pawn_cache_index(slot_caches[0], s.pawn_hash_key)];
    ASSERT_EQ(e.key, s.pawn_hash_key);
    ASSERT_EQ(e.info.shelter_king[white], 0x01);
    e.info.shelter[1] = 7;
    eval_pawns(s, c);
    EXPECT_EQ(s.pawn_info.shelter[1], 7);
}

TEST_F(EvalTest, PassedPawnValues) {
    struct Case {
        const char* fen;
        int value;     // eval_passers, White minus Black
        bool race;     // the race rule looked at a pawn
    } cases[] = {
        {"4k3/8/4P3/4K3/8/8/8/r7 w - -", 138, false},       // 83 + 83 * 8 / 12
        {"R7/8/8/8/4k3/4p3/8/4K3 b - -", -138, false},
        {"8/8/8/P7/4k3/8/8/7K w - -", 74 + 600 - 100, true}, // the king cannot catch the pawn
        {"8/8/8/P2k4/8/8/8/7K w - -", 68 - 140, true},       // it can
        {"8/8/8/P7/4k3/8/8/7K b - -", 74 - 100, true},       // a tempo less
        {"7k/8/8/P7/8/7p/8/K7 w - -", 102 - 182 - 20, true}, // equal races cancel
        {"4k3/8/8/3n4/8/8/P6P/4K3 w - -", 30 + 50, false},   // spread pawns against a lone knight
    };
    for (const Case& t : cases) {
        setup(t.fen);
        EvalContext c = fresh_context();
        eval_pawns(s, c);
        s.current_node->eval_flags = 0;
        EXPECT_EQ(eval_passers(s, c), t.value) << t.fen;
        EXPECT_EQ((s.current_node->eval_flags & eval_unsettled) != 0, t.race) << t.fen;
    }
}

}  // namespace
