// Setting up positions over the protocol: valid FEN texts as given, bad ones refused
// with the board and the game left as they were; move words, undo and new.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/engine_process.h"

namespace {

const std::string start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Engine {
    EngineProcess e;
    Engine() {
        EXPECT_TRUE(e.start(""));
        e.send("xboard");   // the start-up lines are held until the first line, as under xboard
        EXPECT_TRUE(e.wait_for("loading_time = 0s"));
        e.send("force");   // moves are only made: the engine plays neither side
    }
    // The FEN line of "d": the line with the seven rank separators.
    std::string board() {
        e.send("d");
        std::string line;
        while (e.read_line(line))
            if (std::count(line.begin(), line.end(), '/') == 7 && line[0] != '\t') return line;
        return "(no board)";
    }
    // Sends a line and returns what came back before the board that follows it.
    std::vector<std::string> say(const std::string& line) {
        e.send(line);
        e.send("d");
        std::vector<std::string> out;
        std::string l;
        while (e.read_line(l) && !l.empty()) out.push_back(l);
        for (int i = 0; i < 9; i++) e.read_line(l);   // the rest of the board
        return out;
    }
};

}  // namespace

TEST(DriverSetboard, ValidTextsAreSetUpAsGiven) {
    Engine g;
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",   // no pawn can take
        "4k2r/8/8/8/8/8/8/R3K3 w Qk - 99 200",
        "1k6/8/8/8/8/8/8/1R2K3 b - - 12 63",
    };
    for (const char* fen : fens) {
        EXPECT_TRUE(g.say(std::string("setboard ") + fen).empty()) << fen;
        EXPECT_EQ(g.board(), fen);
    }
    EXPECT_TRUE(g.say("setboard 8/8/8/8/8/8/8/K6k b - -").empty());
    EXPECT_EQ(g.board(), "8/8/8/8/8/8/8/K6k b - - 0 1");
    EXPECT_TRUE(g.say("setboard 8/8/8/8/8/8/8/K6k w - - 5").empty());
    EXPECT_EQ(g.board(), "8/8/8/8/8/8/8/K6k w - - 5 1");
    EXPECT_TRUE(g.say("new").empty());
    EXPECT_EQ(g.board(), start_fen);
}

TEST(DriverSetboard, BadTextsChangeNothing) {
    Engine g;
    EXPECT_TRUE(g.say("e2e4").empty());
    const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    EXPECT_EQ(g.board(), after_e4);
    const char* bad[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",
        "k6p/8/8/8/8/8/8/K7 w - - 0 1",
        "k7/8/8/8/8/8/8/K7 x - - 0 1",
        "k7/8/8/8/8/8/8/K7 w KZ - 0 1",
        "k7/8/8/8/8/8/8/K7 w - z9 0 1",
        "k7/8/8/8/8/8/8/K7 w - - x 1",
        "k7/8/8/8/8/8/8/K7 w - - 0 y",
        "1k6/8/8/8/8/8/8/1R2K3 w - - 0 1",
    };
    for (const char* fen : bad) {
        std::vector<std::string> out = g.say(std::string("setboard ") + fen);
        EXPECT_EQ(out, std::vector<std::string>{"tellusererror Illegal position"}) << fen;
        EXPECT_EQ(g.board(), after_e4) << fen;
    }
    // The game is as it was too: its move can still be taken back.
    EXPECT_TRUE(g.say("undo").empty());
    EXPECT_EQ(g.board(), start_fen);
    EXPECT_EQ(g.say("setboard 8/8/8"), std::vector<std::string>{"Error (missing argument): setboard"});
    EXPECT_EQ(g.board(), start_fen);
}

TEST(DriverSetboard, MoveWordsUndoAndRemove) {
    Engine g;
    EXPECT_TRUE(g.say("e2e4 e7e5 g1f3").empty());
    EXPECT_EQ(g.board(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
    EXPECT_EQ(g.say("e2e4 a7a1 xyz"), (std::vector<std::string>{"Error (unknown command): e2e4",
                                                                "Error (unknown command): a7a1",
                                                                "Error (unknown command): xyz"}));
    EXPECT_TRUE(g.say("remove").empty());
    EXPECT_EQ(g.board(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_TRUE(g.say("remove undo").empty());   // nothing left to take back
    EXPECT_EQ(g.board(), start_fen);
    EXPECT_TRUE(g.say("setboard 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1").empty());
    EXPECT_TRUE(g.say("b7b8n undo b7b8q").empty());
    EXPECT_EQ(g.board(), "1Q2k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_TRUE(g.say("undo").empty());   // back to the set-up, not below it
    EXPECT_TRUE(g.say("undo").empty());
    EXPECT_EQ(g.board(), "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
}
