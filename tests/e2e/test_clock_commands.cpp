// Clock and console replies through the real binary: fractional increments in the time
// reports, clipped budgets for huge clock values, "." after a finished search, the
// replies of the table sizes 0 and of a refused size, a long FEN.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

using Lines = std::vector<std::string>;

const char* ini = "ht 1\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";

struct Engine {
    EngineProcess e;
    explicit Engine(const char* config = ini) {
        EXPECT_TRUE(e.start(config));
        settle();
    }
    // Lines up to and including the first that starts with prefix.
    Lines until(const std::string& prefix, int timeout_ms = wait_ms) {
        Lines lines;
        std::string line;
        while (e.read_line(line, timeout_ms)) {
            lines.push_back(line);
            if (line.rfind(prefix, 0) == 0) return lines;
        }
        ADD_FAILURE() << "no line starting with \"" << prefix << "\"";
        return lines;
    }
    std::string line_of(const std::string& prefix) {
        Lines lines = until(prefix);
        return lines.empty() ? "" : lines.back();
    }
    // What the commands sent so far printed, up to a marker's answer.
    Lines settle() {
        e.send("name marker");
        Lines lines = until("Hello marker!");
        if (!lines.empty()) lines.pop_back();
        return lines;
    }
    std::string reply(const std::string& command) {
        e.send(command);
        Lines lines = settle();
        return lines.size() == 1 ? lines[0] : "(" + std::to_string(lines.size()) + " lines)";
    }
    // Starts a search with "go", returns its time report and stops it with "?".
    std::string report_of_go() {
        e.send("go");
        std::string report = line_of("[");
        e.send("?");
        until("move ");
        return report;
    }
};

// The soft limit gets the increment (100 ms here, 1500 ms below) and 35 moves left
// instead of 40; the first search after "new" doubles it.
TEST(ClockCommands, FractionalIncrementsInTheTimeReports) {
    struct Case {
        const char* level;
        const char* clock;
        const char* first;    // hply 0, after "new"
        const char* second;   // hply 1
    } cases[] = {
        {"level 0 0:10 0.1", "time 1000 otim 1000", "[st = 684ms, mt = 4250ms , hply = 0 , moves_left 35]",
         "[st = 342ms, mt = 4250ms , hply = 1 , moves_left 35]"},
        {"level 0 0:10 0", "time 1000 otim 1000", "[st = 424ms, mt = 2125ms , hply = 0 , moves_left 40]",
         "[st = 212ms, mt = 2125ms , hply = 1 , moves_left 40]"},
        {"level 0 2 1.5", "time 12000 otim 12000", "[st = 9770ms, mt = 59250ms , hply = 0 , moves_left 35]",
         "[st = 4885ms, mt = 59250ms , hply = 1 , moves_left 35]"},
        {"level 0 2 2", "time 12000 otim 12000", "[st = 10770ms, mt = 59250ms , hply = 0 , moves_left 35]",
         "[st = 5385ms, mt = 59250ms , hply = 1 , moves_left 35]"},
    };
    Engine g;
    for (const Case& c : cases) {
        g.e.send("new");
        g.e.send(c.level);
        g.e.send(c.clock);
        EXPECT_EQ(g.report_of_go(), c.first) << c.level;
        g.e.send(c.clock);
        EXPECT_EQ(g.report_of_go(), c.second) << c.level;   // the engine now plays Black
    }
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

// Clock values near the int32 range give limits clipped to about six days (and a soft
// limit no longer than the clock), not a wrapped negative budget and an instant move.
TEST(ClockCommands, HugeClockValuesGiveClippedLimits) {
    Engine g;
    const struct {
        const char* level;
        const char* report;
    } cases[] = {
        {"level 1 99999999 0", "[st = 536870911ms, mt = 536870911ms , hply = 0 , moves_left 1]"},
        {"level 0 1 2147483647", "[st = 59850ms, mt = 29250ms , hply = 0 , moves_left 35]"},
        {"level 0 1 99999999999.5", "[st = 59850ms, mt = 29250ms , hply = 0 , moves_left 35]"},
    };
    for (const auto& c : cases) {
        g.e.send("new");
        g.e.send(c.level);
        EXPECT_EQ(g.report_of_go(), c.report) << c.level;
    }
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

// "." reports the last state of a search that ended at its depth limit; before any
// search and after a search stopped by "?" it stays silent.
TEST(ClockCommands, StatusLineAfterAFinishedSearch) {
    Engine g;
    g.e.send(".");
    EXPECT_EQ(g.settle().size(), 0u);
    g.e.send("new");
    g.e.send("sd 2");
    g.e.send("go");
    g.until("move ");
    g.e.send(".");
    Lines lines = g.settle();
    ASSERT_EQ(lines.size(), 1u);
    // Depth 2, all 20 root moves searched (0 left), the last of them current.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(stat01: \d+ 70 2 0 20 f2-f3)"))) << lines[0];

    g.e.send("new");
    g.e.send("level 0 0:10 0");
    g.report_of_go();
    g.e.send(".");
    EXPECT_EQ(g.settle().size(), 0u);
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

// Size 0 keeps the tables: each reply names the size still in use, and the search
// afterwards runs on them.
TEST(ClockCommands, SizeZeroRepliesNameTheKeptTables) {
    Engine g("ht 3\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n");
    EXPECT_EQ(g.reply("ht 0"), "ht 65536 X 64 = 4MB");
    EXPECT_EQ(g.reply("eht 0"), "eht 65536 X 16 = 1MB");
    EXPECT_EQ(g.reply("pht 0"), "pht 43690 X 24 = 0MB");
    EXPECT_EQ(g.reply("eht 2"), "eht 131072 X 16 = 2MB");
    EXPECT_EQ(g.reply("eht 0"), "eht 131072 X 16 = 2MB");
    g.e.send("new");
    g.e.send("sd 4");
    g.e.send("go");
    const std::set<std::string> first_moves = {"move a2a3", "move a2a4", "move b2b3", "move b2b4", "move c2c3",
                                               "move c2c4", "move d2d3", "move d2d4", "move e2e3", "move e2e4",
                                               "move f2f3", "move f2f4", "move g2g3", "move g2g4", "move h2h3",
                                               "move h2h4", "move b1a3", "move b1c3", "move g1f3", "move g1h3"};
    std::string move = g.line_of("move ");
    EXPECT_EQ(first_moves.count(move), 1u) << move;
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

// Without an "ht" line the start-up table (512 buckets of 64 bytes) is what a refused
// size keeps, and the reply says how big it is.
TEST(ClockCommands, RefusedSizeNamesTheStartUpTable) {
    Engine g("mt 1\nbook off\negbb_load_type 0\n");
    EXPECT_EQ(g.reply("ht 100000000"), "Error (out of memory): ht 100000000, table kept at 32KB");
    EXPECT_EQ(g.reply("ht 1"), "ht 16384 X 64 = 1MB");
    EXPECT_EQ(g.reply("ht 100000000"), "Error (out of memory): ht 100000000, table kept at 1MB");
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

// A valid FEN is set up whatever its length; the counters' leading zeros do not count.
TEST(ClockCommands, LongFenIsSetUp) {
    Engine g;
    std::string fen = "4k3/8/8/8/8/8/8/4K2R w K - " + std::string(60, '0') + "3 " + std::string(60, '0') + "12";
    ASSERT_GT(fen.size(), 127u);
    g.e.send("setboard " + fen);
    g.e.send("d");
    Lines lines = g.settle();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "4k3/8/8/8/8/8/8/4K2R w K - 3 12");
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

}  // namespace
