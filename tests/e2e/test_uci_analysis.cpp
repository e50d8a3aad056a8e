// Analysis that always searches (UCI "go infinite", XBoard "analyze") from a book
// position, an only-move position and a bitbase position; bitbase mates and tbhits;
// ponder moves after "stop"; "go movetime" using its time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const std::string run_dir = std::string(DATA_DIR) + "/../run";
// r5k1/5ppp/8/8/8/8/3B1PPP/4r1K1 w: White is in check, Bxe1 is the only move.
const char* only_move = "r5k1/5ppp/8/8/8/8/3B1PPP/4r1K1 w - - 0 1";
const char* queen_wins = "8/8/8/4k3/8/8/8/KQ6 w - - 0 1";   // a bitbase win

const std::regex depth_of(R"(info depth (\d+) .*)");
const std::regex score_mate(R"(.* score mate (-?\d+) .*)");
const std::regex tbhits_of(R"(.* tbhits (\d+) .*)");
const std::regex best_with_ponder(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]? ponder [a-h][1-8][a-h][1-8][qrbn]?)");

struct Session {
    EngineProcess e;
    std::vector<std::string> lines;

    bool start(const std::string& ini) {
        if (!e.start(ini.c_str())) return false;
        e.send("uci");
        return e.wait_for("uciok");
    }
    // Every line up to the first info line of at least this depth (kept in lines).
    bool until_depth(int depth) {
        std::string l;
        std::smatch m;
        while (e.read_line(l)) {
            lines.push_back(l);
            if (l.rfind("bestmove", 0) == 0) return false;
            if (std::regex_match(l, m, depth_of) && std::stoi(m[1]) >= depth) return true;
        }
        return false;
    }
    std::string bestmove() {
        std::string l;
        while (e.read_line(l)) {
            lines.push_back(l);
            if (l.rfind("bestmove", 0) == 0) return l;
        }
        return "";
    }
    bool any(const std::string& prefix) const {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

bool have_bitbases() { return std::filesystem::exists(run_dir + "/egbb/knotlib64.so") &&
                              std::filesystem::exists(run_dir + "/egbb/KQK.knb"); }

}  // namespace

// The book would answer at once, the only move and the bitbases too: analysis searches on,
// deeper and deeper, until "stop", and its move comes with a ponder move.
TEST(UciAnalysis, SearchesOnUntilStopFromBookOnlyMoveAndBitbasePositions) {
    if (!std::filesystem::exists(run_dir + "/book.dat")) GTEST_SKIP() << "no run/book.dat (tools/prepare_run.sh)";
    const bool bitbases = have_bitbases();
    Session s;
    s.e.write_file("book.dat", file_bytes(run_dir + "/book.dat"));
    std::string ini = "ht 4\neht 1\npht 1\nmt 1\nbook on\n";
    ini += bitbases ? "egbb_path " + run_dir + "/egbb/\n" : "egbb_load_type 0\n";
    ASSERT_TRUE(s.start(ini));
    struct Case {
        std::string position;
        bool needs_bitbases;
    };
    const Case cases[] = {{"startpos", false}, {std::string("fen ") + only_move, false},
                          {std::string("fen ") + queen_wins, true}};
    for (const Case& c : cases) {
        if (c.needs_bitbases && !bitbases) continue;
        SCOPED_TRACE(c.position);
        s.lines.clear();
        s.e.send("position " + c.position);
        s.e.send("go infinite");
        ASSERT_TRUE(s.until_depth(8));
        s.e.send("stop");
        const std::string best = s.bestmove();
        EXPECT_TRUE(std::regex_match(best, best_with_ponder)) << best;
        EXPECT_FALSE(s.any("info string")) << "an answer without a search";
        if (c.needs_bitbases) {
            // Every line shows the table's mate for White, and the probes are counted.
            std::smatch m;
            int64_t hits = 0;
            for (const std::string& l : s.lines) {
                if (l.rfind("info depth", 0) != 0) continue;
                ASSERT_TRUE(std::regex_match(l, m, score_mate)) << l;
                EXPECT_GT(std::stoi(m[1]), 0) << l;
                EXPECT_LT(std::stoi(m[1]), 11) << l;
                ASSERT_TRUE(std::regex_match(l, m, tbhits_of)) << l;
                hits = std::max<int64_t>(hits, std::stoll(m[1]));
            }
            EXPECT_GT(hits, 0);
        }
    }
    // A timed search still takes the book's move at once, with the book's reply to it.
    s.lines.clear();
    s.e.send("position startpos");
    s.e.send("go movetime 5000");
    const std::string best = s.bestmove();
    EXPECT_TRUE(s.any("info string book move")) << best;
    EXPECT_TRUE(std::regex_match(best, best_with_ponder)) << best;
    s.e.send("quit");
    EXPECT_EQ(s.e.wait_exit(), 0);
}

// A stop of an infinite or a ponder search at any moment names the expected reply.
TEST(UciAnalysis, StopGivesAPonderMove) {
    Session s;
    ASSERT_TRUE(s.start("ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n"));
    for (int depth : {3, 5, 7, 9}) {
        for (const char* go : {"go infinite", "go ponder wtime 100000 btime 100000"}) {
            SCOPED_TRACE(std::string(go) + " to depth " + std::to_string(depth));
            s.e.send("position startpos moves e2e4 c7c5 g1f3");
            s.e.send(go);
            ASSERT_TRUE(s.until_depth(depth));
            s.e.send("stop");
            const std::string best = s.bestmove();
            EXPECT_TRUE(std::regex_match(best, best_with_ponder)) << best;
        }
    }
    s.e.send("quit");
    EXPECT_EQ(s.e.wait_exit(), 0);
}

// XBoard's analyze: the only move and the book are searched, lines at growing depths
// until "exit".
TEST(XboardAnalysis, SearchesPastTheOnlyMove) {
    EngineProcess e;
    ASSERT_TRUE(e.start("ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n"));
    e.send("xboard");
    e.send(std::string("setboard ") + only_move);
    e.send("post");
    e.send("analyze");
    const std::regex line(R"( *(\d+) +-?\d+ +\d+ +\d+ +Bd2xe1.*)");
    std::string l;
    std::smatch m;
    int deepest = 0;
    while (deepest < 8 && e.read_line(l))
        if (std::regex_match(l, m, line)) deepest = std::stoi(m[1]);
    EXPECT_GE(deepest, 8);
    e.send("exit");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// The whole time goes to the search: no early stop for an iteration that may not end and
// no easy move (a queen to take for nothing). Only the lower bound is asserted: a slow
// machine answers later, never earlier. The budget is in the log.
TEST(UciAnalysis, MovetimeUsesTheTimeGiven) {
    Session s;
    s.e.write_file("log/.keep", "");
    ASSERT_TRUE(s.start("ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\nlog on\n"));
    s.e.send("position fen 4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");   // Rxd5
    const auto t0 = std::chrono::steady_clock::now();
    s.e.send("go movetime 500");
    const std::string best = s.bestmove();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(best.substr(0, 13), "bestmove d2d5");
    EXPECT_GE(ms, 470);
    s.e.send("quit");
    EXPECT_EQ(s.e.wait_exit(), 0);
    EXPECT_NE(s.e.read_file("log/log000.txt").find("[st = 492ms, mt = 492ms"), std::string::npos);
}
