// Playing games over pipes: results, moves, resigning, pondering, analysis, game record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using Lines = std::vector<std::string>;

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

int count_prefix(const Lines& lines, const std::string& prefix) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return starts_with(l, prefix); }));
}

// Lines up to and including the first that starts with prefix (then the last one).
Lines until(EngineProcess& e, const std::string& prefix, int timeout_ms = wait_ms) {
    Lines lines;
    std::string line;
    while (e.read_line(line, timeout_ms)) {
        lines.push_back(line);
        if (starts_with(line, prefix)) return lines;
    }
    ADD_FAILURE() << "no line starting with \"" << prefix << "\"";
    return lines;
}

// What the engine says before it answers a marker command, that is the output of the
// commands sent before it.
Lines settle(EngineProcess& e, int timeout_ms = wait_ms) {
    e.send("name marker");
    Lines lines = until(e, "Hello marker!", timeout_ms);
    if (!lines.empty() && lines.back() == "Hello marker!") lines.pop_back();
    return lines;
}

// "Ng1-f3" -> "g1f3", "e7xd8=Q" -> "e7d8q".
std::string coord_of_long(const std::string& text) {
    std::string c;
    for (char ch : text)
        if ((ch >= 'a' && ch <= 'h') || (ch >= '1' && ch <= '8')) c += ch;
    size_t eq = text.find('=');
    if (eq != std::string::npos && eq + 1 < text.size()) c += char(std::tolower(text[eq + 1]));
    return c;
}

struct Game : ::testing::Test {
    EngineProcess e;
    void start(const char* ini = "") {
        ASSERT_TRUE(e.start(ini));
        settle(e);
    }
    void send_all(const Lines& lines) {
        for (const std::string& l : lines) e.send(l);
    }
    // The engine plays Black against 1.e2e4 with pondering on; returns the coordinate
    // text of the move it ponders on, with the engine's move in reply.
    std::string reply_and_ponder(std::string* reply) {
        send_all({"new", "hard", "st 1", "e2e4"});
        Lines moved = until(e, "move ");
        if (reply && !moved.empty()) *reply = moved.back().substr(5);
        Lines out = until(e, "pondering after move [");
        if (out.empty()) return "";
        const std::string& l = out.back();
        size_t open = l.find('['), close = l.find(']');
        return coord_of_long(l.substr(open + 1, close - open - 1));
    }
};

TEST_F(Game, MatedBeforeThinkingPrintsTheResultAndSearchesNothing) {
    start();
    send_all({"new", "force", "f2f3", "e7e5", "g2g4", "d8h4", "go"});
    EXPECT_EQ(settle(e), Lines{"0-1 {Black mates}"});
    e.send("go");   // the result is set: nothing starts
    EXPECT_EQ(settle(e), Lines{});
}

TEST_F(Game, DrawRulesBeforeThinking) {
    start();
    send_all({"new", "force", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "go"});
    EXPECT_EQ(settle(e), Lines{"1/2-1/2 {Draw by repetition}"});
    send_all({"setboard 4k3/8/8/8/8/8/8/4R1K1 b - - 100 80", "go"});
    EXPECT_EQ(settle(e), Lines{"1/2-1/2 {Draw by fifty move rule}"});
    send_all({"setboard 8/8/4k3/8/8/8/3N4/4K3 b - - 0 1", "go"});
    EXPECT_EQ(settle(e), Lines{"1/2-1/2 {Draw by insufficent material}"});
}

TEST_F(Game, StalemateByTheEnginesMove) {
    start();
    // White's only legal move, Kxg6, leaves Black without a move.
    send_all({"setboard 6k1/6P1/6qK/8/8/7N/8/8 w - - 0 1", "go"});
    Lines out = settle(e);
    auto draw = std::find(out.begin(), out.end(), "offer draw");
    ASSERT_NE(draw, out.end());
    ASSERT_EQ(out.end() - draw, 3);
    EXPECT_EQ(draw[1], "move h6g6");
    EXPECT_EQ(draw[2], "1/2-1/2 {Stalemate}");
    e.send("go");
    EXPECT_EQ(settle(e), Lines{});
}

TEST_F(Game, ResignsAfterThreeSearchesBelowTheThreshold) {
    start();
    // A bare king against two queens; White's king walks on, so no position repeats.
    send_all({"setboard k7/8/8/8/8/8/8/3QQ2K b - - 0 1", "sd 3", "go"});
    until(e, "move ");
    e.send("h1g1");
    until(e, "move ");
    e.send("g1g2");
    Lines third = until(e, "resign");
    EXPECT_EQ(count_prefix(third, "move "), 0);
    EXPECT_EQ(count_prefix(settle(e), "move "), 0);
}

TEST_F(Game, ForceDuringTheSearchDropsTheMove) {
    start();
    send_all({"new", "st 1", "go", "force"});
    Lines out = until(e, "nodes = ");
    Lines rest = settle(e);
    EXPECT_EQ(count_prefix(out, "move ") + count_prefix(rest, "move "), 0);
    // The board is unchanged: White is still to move.
    e.send("e2e4");
    EXPECT_EQ(count_prefix(settle(e), "Error"), 0);
}

TEST_F(Game, PonderHitPlaysWithoutANewSearch) {
    start();
    std::string reply;
    std::string predicted = reply_and_ponder(&reply);
    ASSERT_EQ(predicted.size() >= 4, true) << predicted;
    e.send(predicted);
    Lines out = until(e, "move ");
    auto hit = std::find(out.begin(), out.end(), "ponder hit");
    ASSERT_NE(hit, out.end());
    // One search ends (the pondering one); none starts.
    Lines after(hit, out.end());
    EXPECT_EQ(count_prefix(after, "nodes = "), 1);
    EXPECT_EQ(count_prefix(out, "ponder miss"), 0);
    e.send("force");
    settle(e);
}

TEST_F(Game, PonderMissSearchesAfresh) {
    start();
    std::string predicted = reply_and_ponder(nullptr);
    ASSERT_FALSE(predicted.empty());
    e.send(predicted == "a2a3" ? "h2h3" : "a2a3");
    Lines out = until(e, "move ");
    auto miss = std::find(out.begin(), out.end(), "ponder miss");
    ASSERT_NE(miss, out.end());
    // The pondering search ends, then a search of the real position runs.
    Lines after(miss, out.end());
    EXPECT_EQ(count_prefix(after, "nodes = "), 2);
    EXPECT_EQ(count_prefix(out, "ponder hit"), 0);
    e.send("force");
    settle(e);
}

TEST_F(Game, PonderingGivesWayToForceAndGo) {
    // The interface makes the engine change sides while it ponders.
    start();
    ASSERT_FALSE(reply_and_ponder(nullptr).empty());
    send_all({"force", "go"});
    Lines out = until(e, "move ");
    EXPECT_EQ(count_prefix(out, "Error"), 0);
    EXPECT_EQ(count_prefix(out, "ponder "), 0);
    e.send("force");
    settle(e);
}

// The engine's only move (the king takes the queen) leaves no principal variation to
// ponder on, so it first searches for the opponent's move. A command that changes the
// game during that search leaves nothing to ponder: the predicted move belongs to a
// position that is gone and must not be made on the new one.
TEST(GamePrediction, ChangingTheGameDuringThePredictionStopsPondering) {
    const char* forced = "r5k1/5ppp/8/8/8/8/6q1/7K w - - 0 1";
    struct Case {
        const char* command;
        const char* fen_after;
    };
    const Case cases[] = {
        {"setboard 8/8/6k1/1Q1p4/3P4/2P2K2/8/8 w - - 1 38", "8/8/6k1/1Q1p4/3P4/2P2K2/8/8 w - - 1 38"},
        {"new", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"undo", forced},   // the search runs on to its end, then finds the game moved back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EngineProcess e;
        ASSERT_TRUE(e.start(""));
        settle(e);
        e.send("hard");
        e.send("st 1");
        e.send(std::string("setboard ") + forced);
        e.send("go");
        Lines out = until(e, "Pondering for opponent's move ...");
        ASSERT_EQ(count_prefix(out, "move h1g2"), 1);
        e.send(c.command);
        until(e, "nodes = ");   // the prediction search has ended
        e.send("d");
        Lines rest = settle(e);
        EXPECT_EQ(count_prefix(rest, "pondering after move"), 0);
        EXPECT_EQ(std::count(rest.begin(), rest.end(), std::string(c.fen_after)), 1);
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

TEST_F(Game, AnalyzeDuringPonderingAnalysesTheGamePosition) {
    start();
    ASSERT_FALSE(reply_and_ponder(nullptr).empty());
    send_all({"force", "analyze"});
    // The pondering search ends; the analysis that follows sends no move.
    until(e, "nodes = ");
    Lines out = until(e, "2 ");
    e.send("exit");
    Lines rest = until(e, "nodes = ");
    EXPECT_EQ(count_prefix(out, "move ") + count_prefix(rest, "move "), 0);
    // The analysis is of White's position after 1.e2e4 and Black's reply: its first
    // move starts where a white man stands.
    const std::string& line = out.back();
    std::string first = line.substr(line.find("  ") + 2);
    std::string from = coord_of_long(first.substr(0, first.find(' '))).substr(0, 2);
    EXPECT_TRUE(from[1] == '1' || from[1] == '2' || from == "e4") << line;
}

TEST_F(Game, AnalysisRestartsOnEveryMoveAndLeavesOnExit) {
    start();
    send_all({"new", "force", "analyze"});
    Lines first = until(e, "2 ");   // a thinking line of the second ply
    e.send("e2e4");
    Lines stopped = until(e, "nodes = ");
    // The new search is on the position after e2e4: its variations start with a black move.
    Lines again = until(e, "2 ");
    ASSERT_FALSE(again.empty());
    const std::string& line = again.back();
    std::string first_move = line.substr(line.find("  ") + 2);
    first_move = first_move.substr(0, first_move.find(' '));
    std::string from = coord_of_long(first_move).substr(0, 2);
    EXPECT_TRUE(from[1] == '7' || from[1] == '8') << line;
    e.send("exit");
    until(e, "nodes = ");
    Lines after = settle(e);
    EXPECT_EQ(count_prefix(after, "nodes = "), 0);
    // Out of analysis mode, a move is only made.
    e.send("e7e5");
    EXPECT_EQ(settle(e), Lines{});
}

TEST_F(Game, TheGameRecordGoesToTheLog) {
    e.write_file("log/keep", "");
    start("log on\n");
    send_all({"new", "force", "e2e4", "e7e5", "result 1-0 {White wins}", "quit"});
    e.read_all();
    EXPECT_EQ(e.wait_exit(), 0);
    std::string log = e.read_file("log/log000.txt");
    const std::string record =
        "\n\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n\n1.e2e4 e7e5 \n\n";
    EXPECT_NE(log.find("result 1-0 {White wins}" + record), std::string::npos) << log;
}

// A position the book does not know, so the searches below really run.
const char* middle_game = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R";

TEST_F(Game, EndOfInputEndsAnAnalysis) {
    start();
    send_all({std::string("setboard ") + middle_game + " w KQ - 0 9", "analyze"});
    until(e, "2 ");
    e.close_input();
    e.read_all();
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST_F(Game, EndOfInputWhilePonderingEndsTheRun) {
    start();
    send_all({std::string("setboard ") + middle_game + " b KQ - 0 9", "hard", "st 1", "go"});
    until(e, "pondering after move [");
    e.close_input();
    e.read_all();
    EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
