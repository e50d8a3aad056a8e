// Chess960: perft of starts and played positions against an outside engine's counts, the
// castling field in both FEN forms, bad fields, castling made and taken back in every
// geometry, the castling rook that hides a slider.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/castling.h"
#include "search/perft.h"
#include "test_support.h"

namespace {

// Chess960 rules for one test, standard chess again after it.
struct Rules960 {
    Rules960() { chess960 = true; }
    ~Rules960() { chess960 = false; }
};

std::vector<Move> castles_of(Searcher& s) {
    std::vector<Move> out;
    for (Move m : legal_moves(s))
        if (move_is_castle(m)) out.push_back(m);
    return out;
}

// Every 24th of the 960 starts (518, the standard one, among them) and every 8th position
// of random play at depth 4: the whole fixture is bench/perft960.sh.
TEST(Chess960, PerftSampleEqualsTheReference) {
    Rules960 rules;
    const auto lines = read_perft_lines(FIXTURES_DIR "/perft960.txt");
    ASSERT_EQ(lines.size(), 1260u);
    EXPECT_EQ(lines[518].fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
    int checked = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const PerftLine& p = lines[i];
        const bool start = i < 960;
        if (start ? i % 24 != 14 && i != 518 : (i % 8 || p.counts[0].depth > 4)) continue;
        Searcher& s = board_at(p.fen.c_str());
        EXPECT_EQ(perft_count(s, p.counts[0].depth, false), p.counts[0].count) << i << ": " << p.fen;
        checked++;
    }
    EXPECT_GT(checked, 70);
}

// Read in either form, written in X-FEN: KQkq for the outermost rook of a wing, its file
// letter for another; standard positions keep KQkq.
TEST(Chess960, CastlingFieldReadInBothFormsWrittenAsXFen) {
    Rules960 rules;
    struct Case { const char* fen; const char* written; int castle; } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", "KQkq", 15},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "KQkq", 15},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", "KQkq", 15},
        {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9", "KQkq", 15},
        {"rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", "Bb", 10},
        {"rr2k3/8/8/8/8/8/8/RR2K3 w Qq - 0 1", "Qq", 10},
        {"rr2k3/8/8/8/8/8/8/RR2K3 w Aa - 0 1", "Qq", 10},
        {"4k2r/8/8/8/8/8/8/RK3RR1 w FAh - 0 1", "FQk", 7},
        {"4k2r/8/8/8/8/8/8/RK3RR1 w GQk - 0 1", "KQk", 7},
        {"1r4kr/8/8/8/8/8/8/1R4KR b Bh - 0 1", "Qk", 6},
    };
    for (const Case& c : cases) {
        Searcher& s = board_at(c.fen);
        EXPECT_EQ(s.castle, c.castle) << c.fen;
        const std::string fen = fen_of(s);
        EXPECT_EQ(fen.substr(fen.find(' ') + 3, std::strlen(c.written)), c.written) << c.fen;
        // What is written reads back to the same rights on the same rooks.
        Searcher& t = board_at(fen.c_str(), 1);
        EXPECT_EQ(t.hash_key, s.hash_key) << fen;
        for (int i = 0; i < 4; i++) {
            if (!(s.castle & (1 << i))) continue;
            EXPECT_EQ(t.castle_ways[i].rook_from, s.castle_ways[i].rook_from) << fen;
        }
    }
}

// Refused, and the board kept: a rook that is not there, a king not between its rooks on
// its first rank, a wing named twice, a letter of neither form; and under standard rules
// every field that is not KQkq on e- and a/h-file men.
TEST(Chess960, BadCastlingFieldsAreRefused) {
    const char* in_960[] = {
        "4k3/8/8/8/8/8/8/R3K3 w H - 0 1",     // no rook on h1
        "4k3/8/8/8/8/8/8/R3K3 w K - 0 1",     // no rook on the king's side
        "4k3/8/8/8/8/8/8/K6R w Q - 0 1",      // nothing beyond a king on a1
        "4k3/8/8/8/8/8/8/K6R w A - 0 1",      // the king on the rook's file
        "4k3/8/8/8/8/8/4K3/R6R w H - 0 1",    // the king off its first rank
        "4k3/8/8/8/8/8/8/R3K1RR w HG - 0 1",  // one wing twice
        "4k3/8/8/8/8/8/8/R3K1RR w KG - 0 1",
        "4k3/8/8/8/8/8/8/R3K2R w HX - 0 1",   // no such letter
        "4k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1", // Black's rooks missing
        "4k3/8/8/8/8/8/8/R3K2R w h - 0 1",
        "4k3/8/8/8/8/8/8/R3K2R w Hh - 0 1",
        "4k3/8/8/8/8/8/8/R3K2R w HA1 - 0 1",
    };
    const char* in_standard[] = {
        "4k3/8/8/8/8/8/8/R3K2R w HA - 0 1",
        "4k3/8/8/8/8/8/8/R4K1R w K - 0 1",
        "4k3/8/8/8/8/8/8/1R2K2R w Q - 0 1",
    };
    const char* good = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    auto refused = [&](const char* fen) {
        Searcher& s = board_at(good);
        const BoardState before(s);
        EXPECT_FALSE(fen_is_valid(fen)) << fen;
        EXPECT_FALSE(set_fen(s, fen)) << fen;
        EXPECT_TRUE(BoardState(s) == before) << fen;
    };
    for (const char* fen : in_standard) refused(fen);
    Rules960 rules;
    for (const char* fen : in_960) refused(fen);
    for (const char* fen : in_standard) EXPECT_TRUE(fen_is_valid(fen)) << fen;
}

// Each castling move of positions where king and rook stand side by side, the king does
// not move, the rook does not move, the rook stands on the king's target and the king on
// the rook's: the position it leaves equals the one set up from its FEN, and unmaking
// gives back everything.
TEST(Chess960, CastlingInEveryGeometryMakesAndUnmakes) {
    Rules960 rules;
    struct Case { const char* fen; const char* move; const char* after; } cases[] = {
        // side by side: long (king b1 to c1, rook a1 to d1), short (king b1 to g1, rook c1 to f1)
        {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", "b1a1", "rk5r/8/8/8/8/8/8/2KR3R b kq - 1 1"},
        {"1k5r/8/8/8/8/8/8/1KR5 w Ch - 0 1", "b1c1", "1k5r/8/8/8/8/8/8/5RK1 b k - 1 1"},
        // the king stays (g1 short, c8 long)
        {"2k1r3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", "2k1r3/8/8/8/8/8/8/5RK1 b - - 1 1"},
        {"rrk5/8/8/8/8/8/8/4K3 b b - 0 1", "c8b8", "r1kr4/8/8/8/8/8/8/4K3 w - - 1 2"},
        // the rook stays (f1 short, d8 long)
        {"3rk3/8/8/8/8/8/8/4KR2 w Fd - 0 1", "e1f1", "3rk3/8/8/8/8/8/8/5RK1 b q - 1 1"},
        {"3rk3/8/8/8/8/8/8/4KR2 b Fd - 0 1", "e8d8", "2kr4/8/8/8/8/8/8/4KR2 w K - 1 2"},
        // king and rook change squares (f1 and g1; d8 and c8)
        {"2rk4/8/8/8/8/8/8/5KR1 w Gc - 0 1", "f1g1", "2rk4/8/8/8/8/8/8/5RK1 b q - 1 1"},
        {"2rk4/8/8/8/8/8/8/5KR1 b Gc - 0 1", "d8c8", "2kr4/8/8/8/8/8/8/5KR1 w K - 1 2"},
        // the standard start's squares
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8a8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        Searcher& s = board_at(c.fen);
        const BoardState before(s);
        const Move m = legal_move(s, c.move);
        ASSERT_NE(m, 0u);
        ASSERT_TRUE(move_is_castle(m));
        EXPECT_TRUE(is_valid_move(s, m));
        char text[16];
        move_to_uci(s, m, text);
        EXPECT_STREQ(text, c.move);
        do_move(s, m);
        EXPECT_EQ(fen_of(s), c.after);
        Searcher& t = board_at(c.after, 1);
        EXPECT_EQ(s.hash_key, t.hash_key);
        EXPECT_EQ(s.occupied, t.occupied);
        EXPECT_EQ(in_check(s), in_check(t));
        EXPECT_EQ(s.pst_sum[0][0], t.pst_sum[0][0]);
        EXPECT_EQ(s.pst_sum[0][1], t.pst_sum[0][1]);
        undo_move(s);
        EXPECT_TRUE(BoardState(s) == before);
    }
}

// Castling that gives check: from the rook on its target and from a slider the king
// uncovers on the first rank; the check is known to the evasions.
TEST(Chess960, CastlingChecksAreRecorded) {
    Rules960 rules;
    struct Case { const char* fen; const char* move; } cases[] = {
        {"5k2/8/8/8/8/8/8/4K2R w H - 0 1", "e1h1"},   // the rook on f1, up the file
        {"3k4/8/8/8/8/8/8/1RK5 w B - 0 1", "c1b1"},   // the king stays on c1, the rook on d1 checks
    };
    for (const Case& c : cases) {
        Searcher& s = board_at(c.fen);
        const Move m = legal_move(s, c.move);
        ASSERT_NE(m, 0u) << c.fen;
        do_move(s, m);
        EXPECT_TRUE(in_check(s)) << c.fen;
        const std::string fen = fen_of(s);
        Searcher& t = board_at(fen.c_str(), 1);
        EXPECT_TRUE(in_check(t)) << fen;
        std::vector<Move> a = legal_moves(s), b = legal_moves(t);
        EXPECT_EQ(a.size(), b.size()) << fen;
    }
}

// No castling out of check, through an attacked square, or when the castling rook hides
// an enemy slider from the king's target (king c1 stays, rook b1 goes to d1, the rook
// on a1 would see c1).
TEST(Chess960, CastlingRefusedWhereTheKingWouldBeSeen) {
    Rules960 rules;
    struct Case { const char* fen; size_t castles; } cases[] = {
        {"4k3/8/8/8/8/8/8/rRK5 w B - 0 1", 0},
        {"4k3/8/8/8/8/8/8/1RK4r w B - 0 1", 0},    // in check
        {"4k3/8/8/8/8/8/8/1RK5 w B - 0 1", 1},
        {"4k3/8/8/8/8/8/8/1RKn4 w B - 0 1", 0},    // the rook's target taken
        {"3r3k/8/8/8/8/8/8/1K2R3 w E - 0 1", 0},   // d1 on the king's way attacked
        {"7k/8/8/8/8/8/8/1K2R3 w E - 0 1", 1},
        {"7k/8/8/8/8/8/6r1/1K2R3 w E - 0 1", 0},   // g1 attacked
        {"7k/8/8/8/8/8/8/1K2R2r w E - 0 1", 0},
    };
    for (const Case& c : cases) {
        Searcher& s = board_at(c.fen);
        const std::vector<Move> castles = castles_of(s);
        EXPECT_EQ(castles.size(), c.castles) << c.fen;
        for (int i = 2 * s.player; i < 2 * s.player + 2; i++) {
            if (!(s.castle & (1 << i))) continue;
            const Move m = s.castle_ways[i].move;
            const bool listed = std::find(castles.begin(), castles.end(), m) != castles.end();
            EXPECT_EQ(is_valid_move(s, m) != 0, listed) << c.fen;
        }
    }
}

}  // namespace
