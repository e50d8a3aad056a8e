// Perft counts through the picker: the standard positions and the classic suite.
#include <gtest/gtest.h>

#include "search/perft.h"
#include "test_support.h"

namespace {

// Counts the move tree below known positions with perft_count and compares each depth with a
// recorded number. Three sources feed the same loop: a table in the code, the classic suite and a
// reference file. Each position is set up once and then counted at several depths, so a count must
// leave the board as it found it.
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
        // counts[0] belongs to depth 1, hence the d + 1.
        for (size_t d = 0; d < c.counts.size(); d++)
            EXPECT_EQ(perft_count(s, int(d) + 1, false), c.counts[d]) << c.fen << " depth " << d + 1;
        // Shows that the moves were taken back; the first 20 characters cover only part of the
        // piece placement.
        EXPECT_EQ(fen_of(s).substr(0, 20), std::string(c.fen).substr(0, 20));
    }
}

// The suite's counts up to depth 4.
TEST(SearchPerft, ClassicSuite) {
    const auto lines = read_perft_lines(DATA_DIR "/perftsuite.epd");
    ASSERT_FALSE(lines.empty()) << "perftsuite.epd";
    int positions = 0;
    for (const PerftLine& p : lines) {
        Searcher& s = board_at(p.fen.c_str());
        for (const PerftCount& c : p.counts) {
            // Leaving the loop, not just skipping, relies on the counts of a line being listed by
            // rising depth.
            if (c.depth > 4) break;
            EXPECT_EQ(perft_count(s, c.depth, false), c.count) << p.fen << " depth " << c.depth;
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
        for (const PerftCount& c : p.counts)
            EXPECT_EQ(perft_count(s, c.depth, false), c.count) << p.fen << " depth " << c.depth;
    }
}

}  // namespace
