// The search through the real binary: runsearch output in both styles, time limits,
// stopping a search from the input, commands refused or deferred during a search.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const char* ini = "ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";
const char* mate_in_2 = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -\n";
const char* middle_game = "r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq -\n";

struct SearchRun {
    EngineProcess e;
    std::vector<std::string> lines;
    bool start(const std::string& epd) {
        e.write_file("positions.epd", epd);
        if (!e.start(ini)) return false;
        e.send("name ready");   // past the start-up lines
        return e.wait_for("Hello ready!");
    }
    // Lines up to (and including) the first one that starts with prefix.
    bool until(const std::string& prefix, int timeout_ms = wait_ms) {
        std::string line;
        while (e.read_line(line, timeout_ms)) {
            lines.push_back(line);
            if (line.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    bool seen(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

// The node count and time of the first statistics line (-1 when there is none).
struct Stats {
    long long nodes = -1;
    int ms = -1;
};

Stats reported(const std::vector<std::string>& lines) {
    static const std::regex stats(R"(nodes = (\d+) <\d+ qnodes> time = (\d+)ms nps = \d+)");
    std::smatch m;
    for (const std::string& l : lines)
        if (std::regex_match(l, m, stats)) return {std::stoll(m[1]), std::stoi(m[2])};
    return {};
}

TEST(SearchE2e, RunsearchReportsMatesAndSeparators) {
    SearchRun r;
    ASSERT_TRUE(r.start(std::string(mate_in_2) + "\n" + middle_game));
    r.e.send("sd 4");
    r.e.send("runsearch positions.epd");
    ASSERT_TRUE(r.until("********** 2 ************"));
    EXPECT_EQ(r.lines[r.lines.size() - 1], "********** 2 ************");
    EXPECT_TRUE(r.seen("******************************************"));
    EXPECT_TRUE(r.seen("[sd = 4 , hply = 0]"));
    EXPECT_TRUE(r.seen("********** 1 ************"));
    static const std::regex mate_line(R"(4 9996 \d+ \d+  Qg3-g6 .*)");
    bool mate = false;
    for (const std::string& l : r.lines) mate = mate || std::regex_match(l, mate_line);
    EXPECT_TRUE(mate);
    r.e.send("runsearch missing.epd");
    ASSERT_TRUE(r.until("epd file not found!"));
    r.e.send("quit");
    EXPECT_EQ(r.e.wait_exit(), 0);
}

TEST(SearchE2e, PvStyleOneTable) {
    SearchRun r;
    ASSERT_TRUE(r.start(middle_game));
    r.e.send("pvstyle 1");
    r.e.send("sd 3");
    r.e.send("runsearch positions.epd");
    ASSERT_TRUE(r.until(" "));   // the statistics line; nothing else is printed
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "");
    EXPECT_EQ(r.lines[1], "\t\tNodes     Time      NPS      splits     bad");
    EXPECT_EQ(r.lines[2], "\t\t=====     ====      ===      ======     ===");
    EXPECT_TRUE(std::regex_match(r.lines[3], std::regex(R"( {10,}\d+ +\d+\.\d\d +\d+ +0 +0)"))) << r.lines[3];
}

// Without a depth limit only the clock ends the search; how far past the limit it runs
// depends on the machine's load, so the time it reports is only bounded from below: a
// search that is not an easy move stops at 3/4 of its time at the earliest.
TEST(SearchE2e, FixedTimeEndsAtItsLimit) {
    SearchRun r;
    ASSERT_TRUE(r.start(middle_game));
    r.e.send("st 1");
    r.e.send("runsearch positions.epd");
    ASSERT_TRUE(r.until("********** 1 ************"));
    EXPECT_TRUE(r.seen("[st = 1000ms, mt = 1000ms , hply = 0]"));
    EXPECT_GE(reported(r.lines).ms, 750);
}

TEST(SearchE2e, MoveNowAndClockAtZero) {
    {
        SearchRun r;
        ASSERT_TRUE(r.start(middle_game));
        r.e.send("level 40 5:xx 0");   // an unreadable seconds part counts as 0
        r.e.send("runsearch positions.epd");
        ASSERT_TRUE(r.until("[st = "));
        EXPECT_EQ(r.lines.back(), "[st = 14176ms, mt = 149250ms , hply = 0 , moves_left 40]");
        ASSERT_TRUE(r.until("3 "));
        r.e.send("?");
        ASSERT_TRUE(r.until("nodes = "));
        EXPECT_LT(reported(r.lines).ms, 14176 * 3 / 4);   // before its clock could end it
    }
    {
        SearchRun r;
        ASSERT_TRUE(r.start(middle_game));
        r.e.send("level 0 5 0");
        r.e.send("time 0");
        r.e.send("runsearch positions.epd");
        ASSERT_TRUE(r.until("nodes = "));
        EXPECT_TRUE(r.seen("[st = 0ms, mt = 0ms , hply = 0 , moves_left 40]"));
        // Stopped at the first poll, which comes before the first 5000 nodes are done.
        EXPECT_LT(reported(r.lines).nodes, 5000);
    }
}

TEST(SearchE2e, CommandsThatWouldDisturbARunningSearch) {
    SearchRun r;
    ASSERT_TRUE(r.start(middle_game));
    r.e.send("sd 40");
    r.e.send("runsearch positions.epd");
    ASSERT_TRUE(r.until("3 "));
    for (const char* c : {"ht 8", "pht 2", "eht 2", "mt 2", "cores 2", "runsearch positions.epd"}) r.e.send(c);
    r.e.send("name still");
    ASSERT_TRUE(r.until("Hello still!"));
    for (const char* name : {"ht", "pht", "eht", "mt", "cores", "runsearch"})
        EXPECT_TRUE(r.seen(std::string("Error (command not legal now): ") + name)) << name;
    r.e.send("clear_hash");   // waits for the end of the search
    r.e.send("new");          // stops the search
    ASSERT_TRUE(r.until("********** 1 ************"));
    r.e.send("ht 8");         // no search now: carried out
    ASSERT_TRUE(r.until("ht 131072 X 64 = 8MB"));
    r.e.send("quit");
    EXPECT_EQ(r.e.wait_exit(), 0);
}

TEST(SearchE2e, BitbaseRootWithoutAWinPlaysTheFirstMove) {
    // The stand-in library scores every position 42 for the side to move, so every root
    // move hands the win to the opponent: no move keeps a win, the first one is played.
    EngineProcess e;
    e.write_file("positions.epd", "8/8/8/4k3/8/8/2R5/4K3 w - -\n");
    std::string ini_text = std::string(ini) + "egbb_path " + FAKE_EGBB_DIR + "/full/\negbb_load_type 1\n";
    ASSERT_TRUE(e.start(ini_text.c_str()));
    e.send("sd 6");
    e.send("runsearch positions.epd");
    std::vector<std::string> before;
    ASSERT_TRUE(e.wait_for("********** 1 ************", wait_ms, &before));
    ASSERT_GE(before.size(), 2u);
    EXPECT_TRUE(std::regex_match(before[before.size() - 1], std::regex(R"(1 0 \d+ 0  [KR][a-h][1-8]-[a-h][1-8])")))
        << before.back();
    for (const std::string& l : before) EXPECT_EQ(l.rfind("nodes = ", 0), std::string::npos);
}

// A game move under "st 1" comes when the clock ends the search, and "?" during a long
// clock brings the best move so far before that clock could end it.
TEST(SearchE2e, GameMovesUnderFixedTimeAndMoveNow) {
    SearchRun r;
    ASSERT_TRUE(r.start(""));
    r.e.send("setboard r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 6");
    r.e.send("st 1");
    r.e.send("go");
    ASSERT_TRUE(r.until("move "));
    EXPECT_TRUE(r.seen("[st = 1000ms, mt = 1000ms , hply = 10]"));
    EXPECT_GE(reported(r.lines).ms, 750);
    r.lines.clear();
    r.e.send("force");
    r.e.send("setboard r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 6");
    r.e.send("level 40 60 0");
    r.e.send("go");
    ASSERT_TRUE(r.until("4 "));
    EXPECT_TRUE(r.seen("[st = 195346ms, mt = 1799250ms , hply = 10 , moves_left 35]"));
    r.e.send("?");
    ASSERT_TRUE(r.until("move "));
    EXPECT_LT(reported(r.lines).ms, 195346 * 3 / 4);
    r.e.send("quit");
    EXPECT_EQ(r.e.wait_exit(), 0);
}

}  // namespace
