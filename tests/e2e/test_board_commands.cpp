// The board commands over the real binary: d, moves, history, mirror, perft.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

// Drives one engine session through the board commands and compares the printed text. The
// constructor reads up to the last start-up line, so the first line a test reads already answers
// its own command. Replies come back in order on one stream, so each step has to read its reply
// before the next one is checked.
struct Engine {
    EngineProcess e;
    Engine() {
        EXPECT_TRUE(e.start(""));
        e.send("xboard");   // the start-up lines are held until the first line, as under xboard
        EXPECT_TRUE(e.wait_for("loading_time = 0s"));
    }
};

}  // namespace

TEST(BoardCommands, BoardMovesHistoryMirrorAndPerft) {
    Engine g;
    g.e.send("d");
    std::vector<std::string> board;
    std::string line;
    for (int i = 0; i < 10 && g.e.read_line(line); i++) board.push_back(line);
    EXPECT_EQ(board, (std::vector<std::string>{"", "\trnbqkbnr", "\tpppppppp", "\t________", "\t________",
                                               "\t________", "\t________", "\tPPPPPPPP", "\tRNBQKBNR",
                                               "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}));

    g.e.send("setboard 4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    g.e.send("moves");
    std::vector<std::string> moves;
    // The rook on e2 checks the king and covers d2 and f2, which leaves the capture and two steps
    // aside.
    for (int i = 0; i < 3 && g.e.read_line(line); i++) moves.push_back(line);
    EXPECT_EQ(moves, (std::vector<std::string>{"e1 e2 K r _ ep = 0 cst=0", "e1 f1 K _ _ ep = 0 cst=0",
                                               "e1 d1 K _ _ ep = 0 cst=0"}));

    g.e.send("new");
    g.e.send("force");
    g.e.send("e2e4");
    g.e.send("history");
    ASSERT_TRUE(g.e.read_line(line));
    EXPECT_EQ(line.substr(0, 47), "0. e2 e4 P _ _ ep = 0 cst=0 cst=15 ep=a1 fif=0 ");

    g.e.send("mirror");
    g.e.send("d");
    std::vector<std::string> mirrored;
    // wait_for consumes the matching last rank without storing it, so the final seven entries of
    // mirrored are the ranks above it.
    ASSERT_TRUE(g.e.wait_for("\tRNBQKBNR", wait_ms, &mirrored));
    ASSERT_GE(mirrored.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(mirrored.end() - 7, mirrored.end()),
              (std::vector<std::string>{"\trnbqkbnr", "\tpppp_ppp", "\t________", "\t____p___", "\t________",
                                        "\t________", "\tPPPPPPPP"}));
    ASSERT_TRUE(g.e.read_line(line));
    // After e2e4 Black is to move; mirrored, White is, and the pawn stands on e5 with e6 as the en
    // passant square.
    EXPECT_EQ(line, "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1");

    g.e.send("new");
    g.e.send("perft 3");
    // 8902 is the known count of three-ply move sequences from the start position.
    ASSERT_TRUE(g.e.wait_for("nodes 8902", wait_ms, nullptr));
    ASSERT_TRUE(g.e.read_line(line));
    EXPECT_EQ(line.substr(0, 5), "time ");
    EXPECT_EQ(line.substr(line.size() - 4), " sec");
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}
