// FEN validation: every kind of malformed text is refused, real positions are not.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

TEST(BoardFen, AcceptsWellFormedPositions) {
    const char* good[] = {
        start_position,
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ",   // as setboard joins it
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",  // no pawn can take on e3
        "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
        "rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 3",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/8/8/8/8/8/8/K6k w - -",
        "8/8/8/8/8/8/8/K6k b - - ",
        "8/8/8/8/8/8/8/K6k w - - 17",
        "4k2r/8/8/8/8/8/8/R3K3 W Qk - 99 200",
        "4k3/8/8/8/8/8/8/4K3 B - - 10000 100000\n",
        "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
        "1k6/8/8/8/8/8/8/1R2K3 b - - 0 1",          // the side to move may be in check
        "k7/8/8/8/8/8/1K6/8 w - - 0 1",
        "4k3/8/8/8/8/8/8/3QK3 b - - 0 1",
        "k7/8/8/8/8/8/8/7K w - - 0 1",
        "k7/44/8/8/8/8/8/7K w - - 0 1",             // digits that add up
    };
    for (const char* fen : good) EXPECT_TRUE(fen_is_valid(fen)) << fen;
}

TEST(BoardFen, RefusesEveryKindOfMalformedText) {
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",                // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",     // nine ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",      // nine files
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",        // seven files
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/7x/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",      // unknown letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRw KQkq - 0 1",
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",         // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq - 0 1",         // two white kings
        "k7/8/8/8/8/8/8/K6P w - - 0 1",                                   // pawn on the first rank
        "k6p/8/8/8/8/8/8/K7 w - - 0 1",                                   // pawn on the last rank
        "k7/8/8/8/8/8/8/K7 x - - 0 1",
        "k7/8/8/8/8/8/8/K7 - - 0 1",
        "k7/8/8/8/8/8/8/K7 w",
        "k7/8/8/8/8/8/8/K7 w -",
        "k7/8/8/8/8/8/8/K7 wb - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KX - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KKq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
        "4k3/8/8/8/8/8/8/4K3 w K - 0 1",                                   // right without its rook
        "4k3/8/8/8/8/8/8/R2K3R w Q - 0 1",                                 // right without its king
        "r3k3/8/8/8/8/8/8/4K3 w k - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e9 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq i3 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e4 0 1",    // wrong rank
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3 0 1",    // wrong side
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq d3 0 1",    // no pawn in front
        "rnbqkbnr/pppppppp/8/8/4P3/4P3/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",  // e3 occupied
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1",    // e2 still occupied
        "k7/8/8/8/8/8/8/K7 w - - x 1",
        "k7/8/8/8/8/8/8/K7 w - - 0 y",
        "k7/8/8/8/8/8/8/K7 w - - -1 1",
        "k7/8/8/8/8/8/8/K7 w - - 0 1x",
        "k7/8/8/8/8/8/8/K7 w - - 0 1 7",
        "k7/8/8/8/8/8/8/K7 w - - 0 100001",                              // beyond what the set-up keeps
        "k7/8/8/8/8/8/8/K7 w - - 10001 1",
        "k7/8/8/8/8/8/8/K7 w - - 0 99999999999999999999999",
        "k7/8/8/8/8/8/8/K7 w - -x",
        "k7/8/8/8/8/8/8/K7  w - - 0 1",                                   // two blanks
        "k7/8/8/8/8/8/8/K7 w  - - 0 1",
        "k7/8/8/8/8/8/8/K7 w - -  0 1",
        " k7/8/8/8/8/8/8/K7 w - - 0 1",
        "1k6/8/8/8/8/8/8/1R2K3 w - - 0 1",                                // the side not to move in check
        "4k3/3P4/8/8/8/8/8/4K3 w - - 0 1",                                 // pawn check on e8
        "4k3/8/3N4/8/8/8/8/4K3 w - - 0 1",                                 // knight check
        "4k3/8/8/8/B7/8/8/4K3 w - - 0 1",                                  // bishop check
        "4k3/8/8/8/8/8/8/3KQ3 w - - 0 1",                                  // queen check along the file
        "8/8/8/8/8/8/1k6/K7 w - - 0 1",                                    // kings side by side
    };
    for (const char* fen : bad) EXPECT_FALSE(fen_is_valid(fen)) << fen;
    EXPECT_FALSE(fen_is_valid(nullptr));
    // The length of a text is no reason to refuse it (see the long-text test below).
    std::string padded = std::string(start_position) + std::string(128 - std::string(start_position).size(), ' ');
    EXPECT_TRUE(fen_is_valid(padded.c_str()));
}

TEST(BoardFen, ValidTextsComeBackFromTheSetUp) {
    const char* fens[] = {
        start_position,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 3",
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 40",
        "4k2r/8/8/8/8/8/8/R3K3 w Qk - 99 200",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "1k6/8/8/8/8/8/8/1R2K3 b - - 12 63",
        "4k3/8/8/8/8/8/8/4K3 b - - 10000 100000",
        "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 4",
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(fen_is_valid(fen)) << fen;
        EXPECT_EQ(fen_of(board_at(fen)), fen);
    }
}

TEST(BoardFen, AcceptsEveryPositionOfTheTestSuites) {
    int checked = 0;
    const std::string dir = DATA_DIR;
    std::vector<std::string> files = {"perftsuite.epd", "wac.epd", "bk.epd", "kaufman.epd", "ecmgcp.epd",
                                      "arasan2024.epd", "ecm.epd", "zugzwang.epd", "openings.epd"};
    for (int i = 1; i <= 15; i++) files.push_back("sts/STS" + std::to_string(i) + ".epd");
    for (const std::string& name : files) {
        for (const std::string& fields : epd_positions(dir + "/" + name)) {
            const std::string fen = fields + " ";   // as the EPD runs give it
            EXPECT_TRUE(fen_is_valid(fen.c_str())) << name << ": " << fen;
            checked++;
        }
    }
    EXPECT_GT(checked, 3000);
}

// Texts longer than the 127 characters the game record keeps: counters with leading
// zeros, trailing blanks. They are valid and set up; the record gets the board's own
// FEN instead of a cut text.
TEST(DriverFen, LongTextsAreSetUpAndRecordedWhole) {
    static Searcher board;
    static bool ready = false;
    if (!ready) {
        init_searcher(board);
        init_attack_tables();
        ready = true;
    }
    const std::string zeros(100, '0');
    const struct {
        std::string text;
        const char* board_fen;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K - " + zeros + "7 " + zeros + "40", "4k3/8/8/8/8/8/8/4K2R w K - 7 40"},
        {std::string(start_position) + std::string(200, ' '), start_position},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 " + zeros + zeros + "1", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1"},
    };
    char out[128];
    for (const auto& c : cases) {
        ASSERT_GT(c.text.size(), 127u);
        EXPECT_TRUE(fen_is_valid(c.text.c_str())) << c.text;
        ASSERT_TRUE(set_fen(board, c.text.c_str())) << c.text;
        get_fen(board, out);
        EXPECT_STREQ(out, c.board_fen);
        EXPECT_STREQ(last_fen, c.board_fen);
    }
    // A text that fits is recorded as given.
    ASSERT_TRUE(set_fen(board, "4k3/8/8/8/8/8/8/4K2R w K - 007 40"));
    EXPECT_STREQ(last_fen, "4k3/8/8/8/8/8/8/4K2R w K - 007 40");
}
