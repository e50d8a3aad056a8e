// Strength levels through the real binary: the options in both handshakes, bad values
// refused with nothing changed, limited searches at the lowest and the highest level
// answering on their clock (mates still found, ponder still waiting for its hit), and
// full strength searching exactly as before once the limit is off.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const char* ini = "ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";
const char* lowest = "1350";
const char* highest = "1950";
// White mates at once with a1a8.
const char* mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// Rook ladder: 1. Rb7 (or Ra7) and mate on the eighth rank next move.
const char* mate_in_two = "7k/8/8/8/8/8/R7/1R5K w - - 0 1";
const char* middle_game = "r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 6";

const std::regex best_line(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?)");

struct Session {
    EngineProcess e;
    std::vector<std::string> seen;

    // XBoard: past the start-up lines. UCI: "uci" must be the first line; its handshake
    // lines go to `handshake`.
    bool start(bool uci = false, std::vector<std::string>* handshake = nullptr) {
        if (!e.start(ini)) return false;
        if (uci) return uci_handshake(handshake);
        e.send("name ready");
        return until("Hello ready!");
    }
    bool uci_handshake(std::vector<std::string>* strength_options) {
        e.send("uci");
        std::vector<std::string> got;
        if (!until("uciok", &got)) return false;
        if (strength_options)
            for (const std::string& l : got)
                if (l.find(" UCI_LimitStrength ") != std::string::npos || l.find(" UCI_Elo ") != std::string::npos)
                    strength_options->push_back(l);
        return true;
    }
    // Lines up to the one that is `line` (starts with it, when prefix); that one is seen.back().
    bool until(const std::string& line, std::vector<std::string>* got = nullptr, bool prefix = false) {
        std::string l;
        while (e.read_line(l, 30000)) {
            seen.push_back(l);
            if (prefix ? l.rfind(line, 0) == 0 : l == line) return true;
            if (got) got->push_back(l);
        }
        return false;
    }
    // The lines that answer a UCI text, up to the readyok of an isready after it.
    std::vector<std::string> uci_reply(const std::string& text) {
        e.send(text);
        e.send("isready");
        std::vector<std::string> got;
        EXPECT_TRUE(until("readyok", &got)) << text;
        return got;
    }
    // The lines that answer an XBoard text, up to the answer of a "name" after it.
    std::vector<std::string> xboard_reply(const std::string& text) {
        e.send(text);
        e.send("name done");
        std::vector<std::string> got;
        EXPECT_TRUE(until("Hello done!", &got)) << text;
        return got;
    }
    std::string bestmove(std::vector<std::string>* infos = nullptr) {
        if (!until("bestmove", infos, true)) return "";
        return seen.back();
    }
    // The options lines of a "uci" handshake that name the strength level.
    std::vector<std::string> uci_strength_options() {
        std::vector<std::string> strength;
        EXPECT_TRUE(uci_handshake(&strength));
        return strength;
    }
    std::vector<std::string> xboard_strength_features() {
        e.send("protover 2");
        std::vector<std::string> got, strength;
        EXPECT_TRUE(until("feature done=1", &got));
        for (const std::string& l : got)
            if (l.find("option=\"limit_strength") != std::string::npos || l.find("option=\"elo") != std::string::npos)
                strength.push_back(l);
        return strength;
    }
    void quit() {
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
};

long long last_nodes(const std::vector<std::string>& infos) {
    static const std::regex nodes(R"(info depth \d+ .* nodes (\d+) .*)");
    long long n = -1;
    std::smatch m;
    for (const std::string& l : infos)
        if (std::regex_match(l, m, nodes)) n = std::stoll(m[1]);
    return n;
}

std::string last_score(const std::vector<std::string>& infos) {
    static const std::regex score(R"(info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+).*)");
    std::string s;
    std::smatch m;
    for (const std::string& l : infos)
        if (std::regex_match(l, m, score)) s = m[1];
    return s;
}

TEST(StrengthE2e, OptionsInBothHandshakesAndBadValuesChangeNothing) {
    Session s;
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.xboard_strength_features(),
              (std::vector<std::string>{"feature option=\"limit_strength -check 0\"",
                                        "feature option=\"elo -spin 1500 1350 1950\""}));
    struct Case {
        const char* line;
        std::vector<std::string> reply;
    };
    const Case xboard_cases[] = {
        {"option limit_strength=1", {}},
        {"option elo=1900", {}},
        {"option elo=1349", {"Error (bad value): elo 1349"}},
        {"option elo=1951", {"Error (bad value): elo 1951"}},
        {"option elo=abc", {"Error (bad value): elo abc"}},
        {"option elo=20x0", {"Error (bad value): elo 20x0"}},
        {"option elo=99999999999999999999999", {"Error (bad value): elo 99999999999999999999999"}},
        {"option limit_strength=2", {"Error (bad value): limit_strength 2"}},
        {"option limit_strength=yes", {"Error (bad value): limit_strength yes"}},
        {"option elo", {"Error (missing argument): elo"}},
    };
    for (const Case& c : xboard_cases) EXPECT_EQ(s.xboard_reply(c.line), c.reply) << c.line;
    EXPECT_EQ(s.xboard_strength_features(),
              (std::vector<std::string>{"feature option=\"limit_strength -check 1\"",
                                        "feature option=\"elo -spin 1900 1350 1950\""}));
    s.quit();

    Session u;
    std::vector<std::string> first;
    ASSERT_TRUE(u.start(true, &first));
    EXPECT_EQ(first, (std::vector<std::string>{"option name UCI_LimitStrength type check default false",
                                               "option name UCI_Elo type spin default 1500 min 1350 max 1950"}));
    const std::string overlong(300, '7');
    const Case uci_cases[] = {
        {"setoption name UCI_LimitStrength value true", {}},
        {"setoption name uci_elo value 1777", {}},
        {"setoption name UCI_Elo value 1349", {"info string bad value for UCI_Elo: 1349 (1350 to 1950)"}},
        {"setoption name UCI_Elo value 1951", {"info string bad value for UCI_Elo: 1951 (1350 to 1950)"}},
        {"setoption name UCI_Elo value strong", {"info string bad value for UCI_Elo: strong (1350 to 1950)"}},
        {"setoption name UCI_Elo value 1500.5", {"info string bad value for UCI_Elo: 1500.5 (1350 to 1950)"}},
        {"setoption name UCI_Elo", {"info string no value for UCI_Elo"}},
        {"setoption name UCI_LimitStrength value 1", {"info string bad value for UCI_LimitStrength: 1 (true or false)"}},
    };
    for (const Case& c : uci_cases) EXPECT_EQ(u.uci_reply(c.line), c.reply) << c.line;
    EXPECT_EQ(u.uci_reply("setoption name UCI_Elo value " + overlong),
              std::vector<std::string>{"info string bad value for UCI_Elo: " + overlong.substr(0, 80) + " (1350 to 1950)"});
    EXPECT_EQ(u.uci_strength_options(),
              (std::vector<std::string>{"option name UCI_LimitStrength type check default true",
                                        "option name UCI_Elo type spin default 1777 min 1350 max 1950"}));
    u.quit();
}

// At both ends of the range, with two threads set: a legal move on a short clock, the
// mates in one and two, and a ponder search that waits for its hit although its budget
// is spent at once.
TEST(StrengthE2e, LimitedSearchesAnswerOnTheirClockAndFindShortMates) {
    for (const char* elo : {lowest, highest}) {
        SCOPED_TRACE(elo);
        Session u;
        ASSERT_TRUE(u.start(true));
        // Two threads set: a limited search runs on one of them, the helper stays asleep.
        u.uci_reply("setoption name Threads value 2\nsetoption name UCI_LimitStrength value true\n"
                    "setoption name UCI_Elo value " + std::string(elo));
        u.e.send(std::string("position fen ") + middle_game);
        u.e.send("go wtime 3000 btime 3000 winc 100 binc 100");
        const std::string best = u.bestmove();
        ASSERT_TRUE(std::regex_match(best, best_line)) << best;
        EXPECT_TRUE(u.uci_reply(std::string("position fen ") + middle_game + " moves " + best.substr(9, 4)).empty());

        std::vector<std::string> infos;
        u.e.send(std::string("position fen ") + mate_in_one);
        u.e.send("go wtime 2000 btime 2000");
        EXPECT_EQ(u.bestmove(&infos), "bestmove a1a8");
        EXPECT_EQ(last_score(infos), "mate 1");
        infos.clear();
        u.e.send(std::string("position fen ") + mate_in_two);
        u.e.send("go wtime 2000 btime 2000");
        ASSERT_TRUE(std::regex_match(u.bestmove(&infos), best_line));
        EXPECT_EQ(last_score(infos), "mate 2");

        // However soon the ponder search spends its budget, its move waits for the hit.
        u.e.send("position startpos moves e2e4 e7e5");
        u.e.send("go ponder wtime 2000 btime 2000");
        infos.clear();
        u.e.send("isready");
        ASSERT_TRUE(u.until("readyok", &infos));
        for (const std::string& l : infos) EXPECT_NE(l.substr(0, 8), "bestmove") << l;
        u.e.send("ponderhit");
        const std::string pondered = u.bestmove();
        EXPECT_TRUE(std::regex_match(pondered, best_line)) << pondered;
        u.quit();
    }

    // XBoard: a game move at each end of the range on a 2-second clock.
    for (const char* elo : {lowest, highest}) {
        SCOPED_TRACE(elo);
        Session x;
        ASSERT_TRUE(x.start());
        x.xboard_reply(std::string("option limit_strength=1\noption elo=") + elo);
        x.e.send("new");
        x.e.send("level 0 0:02 0");
        x.e.send("e2e4");
        std::vector<std::string> got;
        ASSERT_TRUE(x.until("move ", &got, true));
        x.quit();
    }
}

// Full strength is the same search as before: the level set and taken off again leaves
// a fixed-depth search with the node count of an engine that never had it.
TEST(StrengthE2e, FullStrengthSearchUnchanged) {
    std::vector<long long> counts;
    for (bool toggled : {false, true}) {
        Session u;
        ASSERT_TRUE(u.start(true));
        if (toggled) {
            u.uci_reply("setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1350");
            u.e.send(std::string("position fen ") + middle_game);
            u.e.send("go wtime 1000 btime 1000");
            u.bestmove();
            u.uci_reply("setoption name UCI_LimitStrength value false\nucinewgame");
        }
        std::vector<std::string> infos;
        u.e.send(std::string("position fen ") + middle_game);
        u.e.send("go depth 8");
        ASSERT_TRUE(std::regex_match(u.bestmove(&infos), best_line));
        counts.push_back(last_nodes(infos));
        u.quit();
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
