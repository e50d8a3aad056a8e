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

}  // namespace
