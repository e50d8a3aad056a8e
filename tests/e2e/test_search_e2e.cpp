// The search through the real binary: runsearch output in both styles, time limits,
// stopping a search from the input, commands refused or deferred during a search.
#include <gtest/gtest.h>

#include <chrono>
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
        return e.wait_for("Hello ready!", 10000);
    }
    // Lines up to (and including) the first one that starts with prefix.
    bool until(const std::string& prefix, int timeout_ms = 20000) {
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

int reported_ms(const std::vector<std::string>& lines) {
    static const std::regex stats(R"(nodes = \d+ <\d+ qnodes> time = (\d+)ms nps = \d+)");
    std::smatch m;
    for (const std::string& l : lines)
        if (std::regex_match(l, m, stats)) return std::stoi(m[1]);
    return -1;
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

TEST(SearchE2e, FixedTimeEndsWithinTheHardLimit) {
    SearchRun r;
    ASSERT_TRUE(r.start(middle_game));
    r.e.send("st 1");
    r.e.send("runsearch positions.epd");
    ASSERT_TRUE(r.until("********** 1 ************", 10000));
    EXPECT_TRUE(r.seen("[st = 1000ms, mt = 1000ms , hply = 0]"));
    int ms = reported_ms(r.lines);
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 1000 + 250);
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
        ASSERT_TRUE(r.until("nodes = ", 2000));
        EXPECT_LT(reported_ms(r.lines), 2000);
    }
    {
        SearchRun r;
        ASSERT_TRUE(r.start(middle_game));
        r.e.send("level 0 5 0");
        r.e.send("time 0");
        r.e.send("runsearch positions.epd");
        ASSERT_TRUE(r.until("nodes = ", 3000));
        EXPECT_TRUE(r.seen("[st = 0ms, mt = 0ms , hply = 0 , moves_left 40]"));
        EXPECT_LT(reported_ms(r.lines), 200);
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
    ASSERT_TRUE(r.until("********** 1 ************", 3000));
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
    ASSERT_TRUE(e.wait_for("********** 1 ************", 10000, &before));
    ASSERT_GE(before.size(), 2u);
    EXPECT_TRUE(std::regex_match(before[before.size() - 1], std::regex(R"(1 0 \d+ 0  [KR][a-h][1-8]-[a-h][1-8])")))
        << before.back();
    for (const std::string& l : before) EXPECT_EQ(l.rfind("nodes = ", 0), std::string::npos);
}

long long ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

TEST(SearchE2e, GameMovesUnderFixedTimeAndMoveNow) {
    SearchRun r;
    ASSERT_TRUE(r.start(""));
    r.e.send("setboard r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 6");
    r.e.send("st 1");
    auto sent = std::chrono::steady_clock::now();
    r.e.send("go");
    ASSERT_TRUE(r.until("move ", 5000));
    EXPECT_LE(ms_since(sent), 1000 + 400);
    // A long clock, then "?": the best move so far comes at once.
    r.e.send("force");
    r.e.send("setboard r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 6");
    r.e.send("level 40 60 0");
    r.e.send("go");
    ASSERT_TRUE(r.until("4 ", 20000));
    sent = std::chrono::steady_clock::now();
    r.e.send("?");
    ASSERT_TRUE(r.until("move ", 2000));
    EXPECT_LE(ms_since(sent), 500);
    r.e.send("quit");
    EXPECT_EQ(r.e.wait_exit(), 0);
}

}  // namespace
