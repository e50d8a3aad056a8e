// Boards full of queens through the real binary: the root ordering and the quiescence
// search answer stop, "?", quit and isready, and a search without a time limit ends by
// itself. The two worst cases of bench/heavy.sh, with one and four threads; no timing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

// Nine queens a side and the other pieces: once the engine stayed silent for minutes.
const char* queens_and_rooks = "rnbqkbnr/qqqqqqqq/8/8/8/8/QQQQQQQQ/RNBQKBNR w - - 0 1";
const char* queens_no_rooks = "1nbqkbn1/qqqqqqqq/8/8/8/8/QQQQQQQQ/1NBQKBN1 w - - 0 1";

const std::regex best_line(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?)");
const std::regex xboard_move(R"(move [a-h][1-8][a-h][1-8][qrbn]?)");

std::string ini_with(int threads) {
    return "ht 4\neht 1\npht 1\nmt " + std::to_string(threads) + "\nbook off\negbb_load_type 0\n";
}

// The first line starting with prefix; "" when none came.
std::string line_from(EngineProcess& e, const std::string& prefix) {
    std::string l;
    while (e.read_line(l))
        if (l.rfind(prefix, 0) == 0) return l;
    return "";
}

TEST(HeavyMaterial, UciAnswersIsreadyStopAndQuitAndEndsADepthOneSearch) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        EngineProcess e;
        ASSERT_TRUE(e.start(ini_with(threads).c_str()));
        e.send("uci");
        ASSERT_EQ(line_from(e, "uciok"), "uciok");
        e.send(std::string("position fen ") + queens_and_rooks);
        for (const char* go : {"go movetime 100000", "go infinite"}) {
            SCOPED_TRACE(go);
            e.send(go);   // "stop" comes while the root moves are being ordered
            e.send("isready");
            e.send("stop");
            EXPECT_EQ(line_from(e, "readyok"), "readyok");
            EXPECT_TRUE(std::regex_match(line_from(e, "bestmove"), best_line));
        }
        e.send("go depth 1");   // no time limit: it must end by itself
        EXPECT_TRUE(std::regex_match(line_from(e, "bestmove"), best_line));
        e.send("go nodes 1000");
        EXPECT_TRUE(std::regex_match(line_from(e, "bestmove"), best_line));
        e.send("go infinite");
        e.send("quit");
        EXPECT_TRUE(std::regex_match(line_from(e, "bestmove"), best_line));
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

TEST(HeavyMaterial, XboardMovesOnQuestionMarkAndEndsOnQuit) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        EngineProcess e;
        ASSERT_TRUE(e.start(ini_with(threads).c_str()));
        e.send(std::string("setboard ") + queens_no_rooks);
        e.send("st 1000");
        e.send("go");
        e.send("?");
        EXPECT_TRUE(std::regex_match(line_from(e, "move "), xboard_move));
        e.send("force");
        e.send(std::string("setboard ") + queens_no_rooks);
        e.send("sd 1");   // no time limit: it must end by itself
        e.send("go");
        EXPECT_TRUE(std::regex_match(line_from(e, "move "), xboard_move));
        e.send("force");
        e.send(std::string("setboard ") + queens_no_rooks);
        e.send("st 1000");
        e.send("go");
        e.send("quit");
        EXPECT_EQ(line_from(e, "Bye Bye"), "Bye Bye");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

}  // namespace
