// Static exchange evaluation.
#include <gtest/gtest.h>

#include "board/see.h"
#include "test_support.h"

namespace {

TEST(BoardSee, Exchanges) {
    struct Case { const char* fen; Move m; int value; } cases[] = {
        // A king capture counts the man taken, whatever guards it.
        {"4k3/8/2p5/3p4/4K3/8/8/8 w - - 0 1", make_move(0x34, 0x43, white_king, black_pawn), 100},
        // A queen taking a pawn that a pawn guards loses at once.
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", make_move(0x03, 0x43, white_queen, black_pawn), -700},
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", make_move(0x03, 0x43, white_rook, black_knight), 300},
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", make_move(0x34, 0x43, white_pawn, black_knight), 200},
        // Rooks d1 and d2 against a pawn on d6 guarded by the rook on d8.
        {"3rk3/8/3p4/8/8/8/3R4/3RK3 w - - 0 1", make_move(0x13, 0x53, white_rook, black_pawn), 100},
        // A knight stepping where a pawn hits it.
        {"4k3/8/8/2p5/8/8/8/1N2K3 w - - 0 1", make_move(0x01, 0x22, white_knight), 0},
        {"4k3/8/8/2p5/8/8/8/2N1K3 w - - 0 1", make_move(0x02, 0x31, white_knight), -200},
    };
    for (auto& c : cases) EXPECT_EQ(see(board_at(c.fen), c.m), c.value) << c.fen;
}

// The most men one square can see: fifteen a side, most of them queens in stacks on its
// lines, so that every capture uncovers the next. The lists and the gains stay inside
// their arrays (the sanitizer build checks), and each result lies between what the
// mover may lose and what it takes.
TEST(BoardSee, FifteenAttackersASideStayBounded) {
    const char* fen = "q2q2q1/1q1q1q1k/2qqqn2/QQQpqqqq/1NQ1Q3/1QNQNQ2/Q2Q2Q1/3Q2K1 w - - 0 1";
    const Square d5 = 0x43;
    struct Case { Square from; Piece mover; } cases[] = {
        {0x31, white_knight}, {0x22, white_knight}, {0x24, white_knight}, {0x23, white_queen},
        {0x32, white_queen},  {0x34, white_queen},  {0x42, white_queen},
    };
    for (const Case& c : cases) {
        const int v = see(board_at(fen), make_move(c.from, d5, c.mover, black_pawn));
        EXPECT_LE(v, 100) << c.from;
        EXPECT_GE(v, 100 - see_value[c.mover]) << c.from;
    }
}

}  // namespace
