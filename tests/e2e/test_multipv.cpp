// Several best lines through the real binary: UCI's MultiPV (lines, their order and
// legality, searchmoves, changes between searches, bad values, threads), the progress
// lines of a long iteration, UCI_AnalyseMode and the book, and under XBoard the MultiPV
// command and the excluded moves during an analysis.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const char* ini = "ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";
const char* middle_game = "r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq -";
const char* mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// In check from the rook: the king has two moves, h1g2 and h1h2.
const char* two_moves = "7k/8/8/8/8/8/8/r6K w - - 0 1";

const std::regex multipv_line(
    R"(info depth (\d+) seldepth \d+ multipv (\d+) score (cp|mate) (-?\d+) nodes \d+ nps \d+ time \d+ hashfull \d+ tbhits \d+ pv((?: [a-h][1-8][a-h][1-8][qrbn]?)+))");
const std::regex single_line(
    R"(info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+)( lowerbound| upperbound)? nodes \d+ nps \d+ time \d+ hashfull \d+ tbhits \d+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+)");

struct Line {
    int depth, number, score;
    std::vector<std::string> pv;
};

// Mates above every centipawn score, the nearer the higher.
int comparable(const std::string& kind, int value) {
    if (kind == "cp") return value;
    return value > 0 ? 100000 - value : -100000 - value;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = text.find(' ', at);
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

struct Uci {
    EngineProcess e;
    bool start(const std::string& ini_text = ini) {
        if (!e.start(ini_text.c_str())) return false;
        e.send("uci");
        return e.wait_for("uciok");
    }
    std::vector<std::string> reply(const std::string& line) {
        e.send(line);
        e.send("isready");
        std::vector<std::string> got;
        EXPECT_TRUE(e.wait_for("readyok", wait_ms, &got)) << line;
        return got;
    }
    void finish() {
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
};

// The bestmove line's move, read after the lines of a search.
std::string run(Uci& u, const std::string& go, std::vector<std::string>& lines) {
    u.e.send(go);
    lines.clear();
    std::string l;
    while (u.e.read_line(l)) {
        if (l.rfind("bestmove ", 0) == 0) return words(l)[1];
        lines.push_back(l);
    }
    return "";
}

// A search cut short by a stop may print its line 1 with a bound.
const std::regex stopped_line(
    R"(info depth (\d+) seldepth \d+ multipv (\d+) score (cp|mate) (-?\d+)(?: lowerbound| upperbound)? nodes \d+ nps \d+ time \d+ hashfull \d+ tbhits \d+ pv((?: [a-h][1-8][a-h][1-8][qrbn]?)+))");

std::vector<Line> lines_of(const std::vector<std::string>& info, const std::regex& form = multipv_line) {
    std::vector<Line> out;
    std::smatch m;
    for (const std::string& l : info)
        if (std::regex_match(l, m, form))
            out.push_back({std::stoi(m[1]), std::stoi(m[2]), comparable(m[3], std::stoi(m[4])), words(m[5])});
    return out;
}

// The lines of each iteration come together, numbered 1..n, best first, with distinct
// first moves; every thinking line has its number. Returns the last iteration's lines.
std::vector<Line> check_iterations(const std::vector<std::string>& info, size_t n) {
    const std::vector<Line> all = lines_of(info);
    size_t thinking = 0;
    for (const std::string& l : info) thinking += l.rfind("info depth", 0) == 0 && l.find(" pv ") != std::string::npos;
    EXPECT_EQ(thinking, all.size()) << "a thinking line without its number";
    EXPECT_EQ(all.size() % n, 0u);
    std::vector<Line> last;
    for (size_t i = 0; i + n <= all.size(); i += n) {
        std::set<std::string> first_moves;
        for (size_t k = 0; k < n; k++) {
            const Line& l = all[i + k];
            EXPECT_EQ(l.number, int(k + 1)) << "depth " << l.depth;
            EXPECT_EQ(l.depth, all[i].depth);
            if (k > 0) {
                EXPECT_LE(l.score, all[i + k - 1].score) << "depth " << l.depth;
            }
            first_moves.insert(l.pv[0]);
        }
        EXPECT_EQ(first_moves.size(), n) << "depth " << all[i].depth;
        last.assign(all.begin() + long(i), all.begin() + long(i + n));
    }
    return last;
}

bool info_strings_empty(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (l.rfind("info string", 0) == 0) return false;
    return true;
}

// Every line is a legal sequence of moves from the position.
void expect_legal(Uci& u, const std::string& position, const std::vector<Line>& lines) {
    for (const Line& l : lines) {
        std::string text = "position " + position + " moves";
        for (const std::string& m : l.pv) text += " " + m;
        EXPECT_EQ(u.reply(text), std::vector<std::string>{}) << text;
    }
}

TEST(MultiPv, ThreeLinesAtAFixedDepthOnSeveralPositions) {
    struct Case {
        std::string position;
        size_t lines;
        const char* only_best;   // the one right first line, when there is one
    };
    const Case cases[] = {
        {"startpos", 3, nullptr},
        {std::string("fen ") + middle_game, 3, nullptr},
        {std::string("fen ") + mate_in_one, 3, "a1a8"},
        {std::string("fen ") + two_moves, 2, nullptr},   // fewer moves than lines
    };
    Uci u;
    ASSERT_TRUE(u.start());
    EXPECT_EQ(u.reply("setoption name MultiPV value 3"), std::vector<std::string>{});
    for (const Case& c : cases) {
        u.e.send("position " + c.position);
        std::vector<std::string> info;
        const std::string best = run(u, "go depth 7", info);
        const std::vector<Line> last = check_iterations(info, c.lines);
        ASSERT_EQ(last.size(), c.lines) << c.position;
        EXPECT_EQ(last[0].depth, 7) << c.position;
        EXPECT_EQ(best, last[0].pv[0]) << c.position;
        if (c.only_best) {
            EXPECT_EQ(best, c.only_best);
            EXPECT_EQ(last[0].score, 100000 - 1);   // mate 1
        }
        expect_legal(u, c.position, last);
    }
    u.finish();
}

TEST(MultiPv, LinesComeFromTheSearchMoves) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.reply("setoption name MultiPV value 3");
    u.e.send("position startpos");
    std::vector<std::string> info;
    run(u, "go depth 5 searchmoves e2e4 d2d4 g1f3 c2c4", info);
    std::vector<Line> last = check_iterations(info, 3);
    ASSERT_EQ(last.size(), 3u);
    for (const Line& l : last) EXPECT_TRUE(std::set<std::string>({"e2e4", "d2d4", "g1f3", "c2c4"}).count(l.pv[0])) << l.pv[0];
    run(u, "go depth 5 searchmoves b1c3 h2h3", info);
    last = check_iterations(info, 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(std::set<std::string>({last[0].pv[0], last[1].pv[0]}), std::set<std::string>({"b1c3", "h2h3"}));
    // One move asked for among many: searched to the depth, no "only move"; one line.
    run(u, "go depth 5 searchmoves h2h3", info);
    EXPECT_TRUE(info_strings_empty(info));
    last = lines_of(info);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().depth, 5);
    EXPECT_EQ(last.back().number, 1);
    EXPECT_EQ(last.back().pv[0], "h2h3");
    u.finish();
}

TEST(MultiPv, ChangedBetweenSearchesAndBadValuesChangeNothing) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.e.send("position fen " + std::string(middle_game));
    std::vector<std::string> info;
    u.reply("setoption name MultiPV value 3");
    run(u, "go depth 4", info);
    EXPECT_EQ(check_iterations(info, 3).size(), 3u);
    // One line: the lines of old, without a number.
    u.reply("setoption name multipv value 1");
    run(u, "go depth 4", info);
    EXPECT_TRUE(lines_of(info).empty());
    int singles = 0;
    for (const std::string& l : info) singles += std::regex_match(l, single_line);
    EXPECT_GT(singles, 0);
    u.reply("setoption name MultiPV value 2");
    const std::string overlong(100, '9');
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"0", "0"}, {"257", "257"}, {"-1", "-1"}, {"three", "three"}, {overlong, overlong.substr(0, 80)}, {"2x", "2x"},
    };
    for (const auto& [value, shown] : bad)
        EXPECT_EQ(u.reply("setoption name MultiPV value " + value),
                  std::vector<std::string>{"info string bad value for MultiPV: " + shown + " (1 to 256)"});
    run(u, "go depth 4", info);
    EXPECT_EQ(check_iterations(info, 2).size(), 2u);
    u.finish();
}

TEST(MultiPv, FourThreadsGiveTheSameKindOfLines) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.reply("setoption name Threads value 4");
    u.reply("setoption name MultiPV value 3");
    for (const char* position : {"startpos", "fen r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq -"}) {
        u.e.send(std::string("position ") + position);
        std::vector<std::string> info;
        const std::string best = run(u, "go depth 9", info);
        const std::vector<Line> last = check_iterations(info, 3);
        ASSERT_EQ(last.size(), 3u) << position;
        EXPECT_EQ(last[0].depth, 9);
        EXPECT_EQ(best, last[0].pv[0]);
        expect_legal(u, position, last);
    }
    // Stopped in the middle of an iteration: the move is the last line 1 printed (line 1
    // of the stopped iteration when it had a value, printed again with the others).
    u.e.send("position startpos");
    u.e.send("go infinite");
    std::vector<std::string> before;
    std::string l;
    while (u.e.read_line(l)) {
        before.push_back(l);
        if (l.rfind("info depth 6 seldepth", 0) == 0) break;
    }
    u.e.send("stop");
    std::vector<std::string> info;
    std::string best;
    while (u.e.read_line(l)) {
        if (l.rfind("bestmove ", 0) == 0) {
            best = words(l)[1];
            break;
        }
        info.push_back(l);
    }
    before.insert(before.end(), info.begin(), info.end());
    std::string last_first;
    for (const Line& x : lines_of(before, stopped_line))
        if (x.number == 1) last_first = x.pv[0];
    EXPECT_EQ(best, last_first);
    u.finish();
}

TEST(MultiPv, LongIterationsShowTheCurrentMoveAndTheCounters) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.e.send("position startpos");
    u.e.send("go infinite");
    static const std::regex current(R"(info depth \d+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber \d+)");
    static const std::regex counters(R"(info nodes \d+ nps \d+ time \d+ hashfull \d+)");
    bool seen_current = false, seen_counters = false;
    std::string l;
    while (!(seen_current && seen_counters) && u.e.read_line(l)) {
        if (l.find("currmove") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(l, current)) << l;
            seen_current = true;
        } else if (l.rfind("info nodes", 0) == 0) {
            EXPECT_TRUE(std::regex_match(l, counters)) << l;
            seen_counters = true;
        }
    }
    EXPECT_TRUE(seen_current && seen_counters);
    u.e.send("stop");
    EXPECT_TRUE(u.e.wait_for("bestmove", wait_ms, nullptr, true));
    u.finish();
}

TEST(MultiPv, AnalyseModeLeavesTheBookOut) {
    Uci u;
    u.e.write_file("games.pgn", file_bytes(std::string(FIXTURES_DIR) + "/book_games.pgn"));
    ASSERT_TRUE(u.start(std::string(ini) + "build games.pgn book.dat 1000 10 both\n"));
    EXPECT_EQ(u.reply("setoption name OwnBook value true"), std::vector<std::string>{});
    u.e.send("position startpos");
    std::vector<std::string> info;
    run(u, "go depth 3", info);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info[0].rfind("info string book move ", 0), 0u) << info[0];
    EXPECT_EQ(u.reply("setoption name UCI_AnalyseMode value true"), std::vector<std::string>{});
    EXPECT_EQ(u.reply("setoption name UCI_AnalyseMode value maybe"),
              std::vector<std::string>{"info string bad value for UCI_AnalyseMode: maybe (true or false)"});
    run(u, "go depth 3", info);
    for (const std::string& l : info) EXPECT_EQ(l.find("book move"), std::string::npos) << l;
    EXPECT_TRUE(std::regex_match(info.back(), single_line)) << info.back();
    u.finish();
}

// XBoard: the engine's thinking lines of one search, up to its statistics line.
struct XBoard {
    EngineProcess e;
    bool start() {
        if (!e.start(ini)) return false;
        e.send("xboard");
        e.send("protover 2");
        return e.wait_for("feature done=1");
    }
    std::vector<std::string> until(const std::string& prefix) {
        std::vector<std::string> got;
        EXPECT_TRUE(e.wait_for(prefix, wait_ms, &got, true)) << prefix;
        return got;
    }
};

const std::regex thinking(R"((\d+) -?\d+ \d+ \d+  (\S+).*)");

// The first move of each thinking line, in the long notation ("e2-e4", "Ng1-f3").
std::vector<std::string> first_moves(const std::vector<std::string>& lines, std::vector<int>* depths = nullptr) {
    std::vector<std::string> out;
    std::smatch m;
    for (const std::string& l : lines)
        if (std::regex_match(l, m, thinking)) {
            out.push_back(m[2]);
            if (depths) depths->push_back(std::stoi(m[1]));
        }
    return out;
}

TEST(MultiPvXBoard, OptionGivesThatManyLinesAnIteration) {
    XBoard x;
    ASSERT_TRUE(x.start());
    x.e.send("new");
    x.e.send("force");
    x.e.send("option MultiPV=3");
    x.e.send("MultiPV 0");
    x.e.send("MultiPV 257");
    x.e.send("MultiPV three");
    x.e.send("sd 4");
    x.e.send("go");
    std::vector<std::string> got = x.until("move ");
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3),
              (std::vector<std::string>{"Error (bad value): MultiPV 0", "Error (bad value): MultiPV 257",
                                        "Error (bad value): MultiPV three"}));
    std::vector<int> depths;
    const std::vector<std::string> moves = first_moves(got, &depths);
    ASSERT_EQ(moves.size(), 9u);   // depths 2, 3 and 4, three lines each
    for (size_t i = 0; i < moves.size(); i += 3) {
        EXPECT_EQ(depths[i], depths[i + 2]);
        EXPECT_EQ(std::set<std::string>(moves.begin() + long(i), moves.begin() + long(i + 3)).size(), 3u);
    }
    x.e.send("quit");
    EXPECT_EQ(x.e.wait_exit(), 0);
}

// The first thinking line of at least this depth (with several lines: line 1); the
// lines before it go to `before`.
std::string line_of_depth(XBoard& x, int depth, std::vector<std::string>* before = nullptr) {
    std::string l;
    std::smatch m;
    while (x.e.read_line(l)) {
        if (std::regex_match(l, m, thinking) && std::stoi(m[1]) >= depth) return l;
        if (before) before->push_back(l);
    }
    return "";
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

TEST(MultiPvXBoard, ExcludeAndIncludeDuringAnAnalysis) {
    XBoard x;
    ASSERT_TRUE(x.start());
    x.e.send("new");
    x.e.send("force");
    x.e.send("MultiPV 2");
    x.e.send("analyze");
    const std::vector<std::string> deep = first_moves({line_of_depth(x, 5)});
    ASSERT_EQ(deep.size(), 1u);
    const std::string best = deep[0];   // e.g. "Nb1-c3"
    std::string word = best.substr(best.size() - 5);   // "b1-c3"
    word.erase(2, 1);
    // The set changes: the analysis ends (its statistics line) and starts again without it.
    x.e.send("exclude " + word);
    x.until("nodes = ");
    std::vector<std::string> got;
    EXPECT_NE(line_of_depth(x, 4, &got), "");
    ASSERT_FALSE(first_moves(got).empty());
    for (const std::string& m : first_moves(got)) EXPECT_NE(m, best);
    x.e.send("exclude e2e5");   // not legal: said, nothing changes
    x.e.send("include a2a3");   // never excluded: nothing changes
    x.e.send("exclude all");    // no move left: the analysis ends
    got = x.until("no moves");
    EXPECT_TRUE(contains(got, "Error (illegal move): exclude e2e5"));
    x.e.send("include g1f3");   // the one move left is searched: its value is wanted
    const std::vector<std::string> alone = first_moves({line_of_depth(x, 4)});
    EXPECT_EQ(alone, std::vector<std::string>{"Ng1-f3"});
    x.e.send("include all");
    EXPECT_NE(line_of_depth(x, 4), "");
    x.e.send("exit");
    x.until("nodes = ");
    x.e.send("quit");
    EXPECT_EQ(x.e.wait_exit(), 0);
}

// The set is reset on every new position; until then it holds outside an analysis too.
TEST(MultiPvXBoard, ExclusionsEndWithThePosition) {
    struct Case {
        const char* commands;   // after "exclude all"
        bool reset;
    };
    const Case cases[] = {
        {"", false},
        {"e2e4", true},
        {"e2e4\nundo", true},
        {"e2e4\ne7e5\nremove", true},
        {"new\nforce", true},
        {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
    };
    for (const Case& c : cases) {
        XBoard x;
        ASSERT_TRUE(x.start());
        x.e.send("new");
        x.e.send("force");
        x.e.send("sd 2");
        x.e.send("exclude all");
        if (*c.commands) x.e.send(c.commands);
        x.e.send("analyze");
        std::vector<std::string> got = x.until(c.reset ? "nodes = " : "no moves");
        EXPECT_EQ(first_moves(got).empty(), !c.reset) << c.commands;
        x.e.send("exit");
        x.e.send("quit");
        EXPECT_EQ(x.e.wait_exit(), 0);
    }
}

}  // namespace
