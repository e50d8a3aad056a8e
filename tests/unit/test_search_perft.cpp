// Perft counts through the picker: the standard positions and the classic suite.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "test_support.h"

namespace {

struct PerftCase {
    const char* fen;
    std::vector<int64_t> counts;   // depth 1, 2, ...
};

const PerftCase standard[] = {
    {start_position, {20, 400, 8902, 197281}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890}},
};

TEST(SearchPerft, StandardPositions) {
    for (const PerftCase& c : standard) {
        Searcher& s = board_at(c.fen);
        for (size_t d = 0; d < c.counts.size(); d++)
            EXPECT_EQ(perft_count(s, int(d) + 1, false), c.counts[d]) << c.fen << " depth " << d + 1;
        EXPECT_EQ(fen_of(s).substr(0, 20), std::string(c.fen).substr(0, 20));
    }
}

// The suite's lines: "FEN ;D1 n ;D2 n ..." (some write "; D3").
TEST(SearchPerft, ClassicSuite) {
    std::ifstream in(DATA_DIR "/perftsuite.epd");
    ASSERT_TRUE(in) << "perftsuite.epd";
    std::string line;
    int positions = 0;
    while (std::getline(in, line)) {
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        std::string fen = line.substr(0, semi);
        while (!fen.empty() && fen.back() == ' ') fen.pop_back();
        Searcher& s = board_at(fen.c_str());
        for (size_t p = semi; p != std::string::npos; p = line.find(';', p + 1)) {
            size_t d = line.find('D', p);
            if (d == std::string::npos) break;
            int depth = std::atoi(line.c_str() + d + 1);
            long long expect = std::atoll(line.c_str() + line.find(' ', d));
            if (depth > 4) break;
            EXPECT_EQ(perft_count(s, depth, false), expect) << fen << " depth " << depth;
        }
        positions++;
    }
    EXPECT_GT(positions, 100);
}

// Positions from real games and the suites, counted by an outside engine.
TEST(SearchPerft, ReferenceFixture) {
    auto lines = read_perft_lines(FIXTURES_DIR "/perft_reference.txt");
    ASSERT_GT(lines.size(), 300u);
    for (const PerftLine& p : lines) {
        Searcher& s = board_at(p.fen.c_str());
        EXPECT_EQ(perft_count(s, p.depth, false), p.count) << p.fen << " depth " << p.depth;
    }
}

}  // namespace
