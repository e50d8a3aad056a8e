// Generator order and contents, attack and legality tests.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/notation.h"
#include "test_support.h"

namespace {

std::vector<std::string> texts(Searcher& s, void (*gen)(Searcher&)) {
    SearchNode& n = *s.current_node;
    n.count = 0;
    gen(s);
    std::vector<std::string> out;
    for (int i = 0; i < n.count; i++) {
        char buf[16];
        move_to_long(n.moves[i], buf);
        out.push_back(buf);
    }
    return out;
}

using Texts = std::vector<std::string>;

TEST(BoardMoveGen, StartPositionOrder) {
    Searcher& s = board_at(start_position);
    EXPECT_EQ(texts(s, gen_captures), Texts{});
    EXPECT_EQ(texts(s, gen_quiets),
              (Texts{"Ng1-h3", "Ng1-f3", "Nb1-c3", "Nb1-a3", "h2-h3", "h2-h4", "g2-g3", "g2-g4", "f2-f3", "f2-f4",
                     "e2-e3", "e2-e4", "d2-d3", "d2-d4", "c2-c3", "c2-c4", "b2-b3", "b2-b4", "a2-a3", "a2-a4"}));
}

TEST(BoardMoveGen, PromotionOrder) {
    Searcher& s = board_at("r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(texts(s, gen_captures), (Texts{"b7xa8=Q", "b7xa8=N", "b7xa8=R", "b7xa8=B", "b7xc8=Q", "b7xc8=N",
                                             "b7xc8=R", "b7xc8=B", "b7-b8=Q"}));
    Texts quiets = texts(s, gen_quiets);
    EXPECT_EQ(Texts(quiets.end() - 3, quiets.end()), (Texts{"b7-b8=N", "b7-b8=R", "b7-b8=B"}));
    // Black promotes downwards, captures to the lower right first.
    EXPECT_EQ(texts(board_at("4k3/8/8/8/8/8/1p6/R1R1K3 b - - 0 1"), gen_captures),
              (Texts{"b2xc1=Q", "b2xc1=N", "b2xc1=R", "b2xc1=B", "b2xa1=Q", "b2xa1=N", "b2xa1=R", "b2xa1=B",
                     "b2-b1=Q"}));
}

TEST(BoardMoveGen, CastlingThroughAttackedSquares) {
    struct Case { const char* fen; Texts castles; } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"Ke1-g1", "Ke1-c1"}},
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"Ke1-g1", "Ke1-c1"}},   // b1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"Ke1-g1"}},             // c1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"Ke1-g1"}},              // d1 attacked
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"Ke1-c1"}},              // f1 attacked
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", {}},                     // b1 and g1 taken
        {"4k3/8/8/8/1b6/8/8/R3K2R w KQ - 0 1", {}},                     // e1 attacked
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"Ke8-g8", "Ke8-c8"}},
    };
    for (auto& c : cases) {
        Searcher& s = board_at(c.fen);
        Texts castles;
        SearchNode& n = *s.current_node;
        n.count = 0;
        gen_quiets(s);
        for (int i = 0; i < n.count; i++)
            if (move_is_castle(n.moves[i])) {
                char buf[16];
                move_to_long(n.moves[i], buf);
                castles.push_back(buf);
                EXPECT_EQ(is_valid_move(s, n.moves[i]), 1) << c.fen;
            }
        EXPECT_EQ(castles, c.castles) << c.fen;
    }
}

TEST(BoardMoveGen, QuietChecks) {
    // Direct pawn checks come first: single steps, then double steps.
    Texts singles = texts(board_at("4k3/8/3p1p2/8/4K3/8/8/8 b - - 0 1"), gen_checks);
    ASSERT_GE(singles.size(), 2u);
    EXPECT_EQ(Texts(singles.begin(), singles.begin() + 2), (Texts{"d6-d5", "f6-f5"}));
    Texts doubles = texts(board_at("4k3/3p1p2/8/8/4K3/8/8/8 b - - 0 1"), gen_checks);
    ASSERT_GE(doubles.size(), 2u);
    EXPECT_EQ(Texts(doubles.begin(), doubles.begin() + 2), (Texts{"d7-d5", "f7-f5"}));
    // A rook between its bishop and the king: all its quiet moves uncover check.
    Searcher& s = board_at("7k/8/8/8/3R4/8/1B6/K7 w - - 0 1");
    Texts rook;
    for (auto& t : texts(s, gen_checks))
        if (t[0] == 'R') rook.push_back(t);
    EXPECT_EQ(rook.size(), 14u);
    // A pawn pushing along the king's file uncovers nothing, from above or below.
    EXPECT_EQ(texts(board_at("8/4R3/8/8/4P3/8/4k3/K7 w - - 0 1"), gen_checks).size(),
              texts(board_at("8/4R3/8/8/8/4P3/4k3/K7 w - - 0 1"), gen_checks).size());
    for (auto& t : texts(board_at("8/4R3/8/8/4P3/8/4k3/K7 w - - 0 1"), gen_checks)) EXPECT_NE(t, "e4-e5");
    for (auto& t : texts(board_at("8/8/4K3/8/4p3/8/4r3/k7 b - - 0 1"), gen_checks)) EXPECT_NE(t, "e4-e3");
}

TEST(BoardMoveGen, Evasions) {
    // Double check: king moves only, never along the rook's file.
    EXPECT_EQ(texts(board_at("4k3/8/5N2/8/8/8/8/K3R3 b - - 0 1"), gen_evasions),
              (Texts{"Ke8-f7", "Ke8-f8", "Ke8-d8"}));
    // A king never steps back along the line of a sliding checker.
    for (auto& t : texts(board_at("8/8/8/8/3k4/8/8/K5B1 b - - 0 1"), gen_evasions)) EXPECT_NE(t, "Kd4-c5");
    // King moves, then pawns stepping in (single and double), then taking the checker.
    EXPECT_EQ(texts(board_at("7k/8/8/8/K6r/2P3P1/3P4/8 w - - 0 1"), gen_evasions),
              (Texts{"Ka4-b5", "Ka4-b3", "Ka4-a5", "Ka4-a3", "c3-c4", "d2-d4", "g3-g4", "g3xh4"}));
    // Promotions step in too; a pinned man does not move.
    EXPECT_EQ(texts(board_at("K6r/2P5/8/8/8/8/8/B6k w - - 0 1"), gen_evasions),
              (Texts{"Ka8-b7", "Ka8-a7", "c7-c8=Q", "c7-c8=N", "c7-c8=R", "c7-c8=B", "Ba1xh8"}));
    EXPECT_EQ(texts(board_at("K6r/1B6/8/8/4b3/8/8/7k w - - 0 1"), gen_evasions), (Texts{"Ka8-a7"}));
    // The pawn that just stepped twice gives check and is taken en passant.
    Texts ep = texts(board_at("8/8/8/3pP3/4K3/8/8/7k w - d6 0 1"), gen_evasions);
    EXPECT_NE(std::find(ep.begin(), ep.end(), "e5xd6"), ep.end());
    // A position set up in check is known to be in check.
    Searcher& s = board_at("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
    EXPECT_TRUE(in_check(s));
    EXPECT_EQ(texts(s, gen_evasions), (Texts{"Ke1-f2", "Ke1-d2", "Ke1-e2"}));
}

TEST(BoardAttacks, AttackedPinnedAndIllegal) {
    Searcher& s = board_at(start_position);
    EXPECT_EQ(attacked(s, white, 0x25), 1);
    EXPECT_EQ(attacked(s, white, 0x34), 0);
    EXPECT_EQ(attacked(s, 2, 0x25), 0);
    Searcher& b = board_at("7k/8/8/8/8/8/1B6/K7 b - - 0 1");
    EXPECT_EQ(attacked(b, white, 0x77), 1);
    Searcher& c = board_at("7k/6p1/8/8/8/8/1B6/K7 b - - 0 1");
    EXPECT_EQ(attacked(c, white, 0x77), 0);

    Searcher& p = board_at("4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_EQ(is_illegal(p, make_move(0x14, 0x13, white_rook)), 1);
    EXPECT_EQ(is_illegal(p, make_move(0x14, 0x44, white_rook)), 0);
    EXPECT_EQ(pin_direction(p, 0x14, white), 16);
    EXPECT_EQ(pin_direction(p, 0x74, black), 0);
    // En passant that bares the king along the rank.
    Searcher& e = board_at("8/8/8/KPp4r/8/8/8/7k w - c6 0 1");
    EXPECT_EQ(is_illegal(e, make_move(0x41, 0x52, white_pawn, black_pawn, 0, ep_flag)), 1);
}

TEST(BoardAttacks, ValidMovesAndPawnPushes) {
    Searcher& s = board_at("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_EQ(is_valid_move(s, 0x20010604u), 1);
    EXPECT_EQ(is_valid_move(s, 0x20010204u), 0);
    EXPECT_EQ(is_valid_move(board_at("4kr2/8/8/8/8/8/8/4K2R w K - 0 1"), 0x20010604u), 0);
    EXPECT_EQ(is_valid_move(board_at("4k3/8/8/8/8/8/8/r3K2R w K - 0 1"), 0x20010604u), 0);
    Searcher& v = board_at(start_position);
    EXPECT_EQ(is_valid_move(v, make_move(0x14, 0x34, white_pawn)), 1);
    EXPECT_EQ(is_valid_move(v, make_move(0x64, 0x44, black_pawn)), 0);   // not the side to move
    EXPECT_EQ(is_valid_move(v, make_move(0x06, 0x15, white_knight)), 0);  // own man there
    EXPECT_EQ(is_valid_move(v, make_move(0x05, 0x27, white_bishop)), 0);  // blocked
    EXPECT_EQ(is_valid_move(v, 0xffffffffu), 0);

    struct Case { const char* fen; Move m; int cls; } cases[] = {
        {"4k3/8/4P3/8/8/8/8/4K3 b - - 0 1", make_move(0x54, 0x64, white_pawn), 2},
        {"4k3/8/8/4P3/8/8/8/4K3 b - - 0 1", make_move(0x34, 0x44, white_pawn), 1},
        {"4k3/5p2/8/4P3/8/8/8/4K3 b - - 0 1", make_move(0x34, 0x44, white_pawn), 0},
        {"4k3/4P3/8/8/8/8/8/4K3 b - - 0 1", make_move(0x64, 0x74, white_pawn, 0, white_queen), 0},
        {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", make_move(0x33, 0x23, black_pawn), 1},
    };
    for (auto& c : cases) EXPECT_EQ(pawn_push_class(board_at(c.fen), c.m), c.cls) << c.fen;
}

}  // namespace
