// Main search and root: mates on the display scale from both sides, draws, forced
// and missing moves, the depth limit, determinism.
#include <cstring>

#include "search_support.h"

namespace {

struct MateCase {
    int n;              // mate in n moves for the side to move
    const char* fen;
    const char* first;  // a first move of the mate (not answered by a forced reply)
};

const MateCase mates[] = {
    {1, "6k1/5ppp/8/8/8/8/8/R6K w - - 0 1", "a1a8"},
    {1, "r6k/8/8/8/8/8/5PPP/6K1 b - - 0 1", "a8a1"},
    {2, "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "g3g6"},
    {2, "4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - - 0 1", "g4f3"},
    {3, "b4r1k/pq2rp2/1p1bpn1p/3PN2n/2P2P2/P2B3K/1B2Q2N/3R2R1 w - - 0 1", "e2h5"},
    {3, "4r1k1/5bpp/2p5/3pr3/8/1B3pPq/PPR2P2/2R2QK1 b - - 0 1", "e5e1"},
    {4, "2k2r2/2p5/1pq5/p1p1n3/P1P2n1B/1R4Pp/2QR4/6K1 b - - 0 1", "f4e2"},
    {4, "6k1/2pb1r1p/3p1PpQ/p1nPp3/1q2P3/2N2P2/PrB5/2K3RR w - - 0 1", "h6g6"},
    {5, "r1bq3r/ppppR1p1/5n1k/3P4/6pP/3Q4/PP1N1PP1/5K1R w - - 0 1", "h4h5"},
    {5, "rn1qr2Q/pbppk1p1/1p2pb2/4N3/3P4/2N5/PPP3PP/R4RK1 w - - 0 1", "h8g7"},
};

TEST(SearchMates, FoundAndShownOnTheMateScale) {
    for (const MateCase& c : mates) {
        SearchRun r = search_position(c.fen, 2 * c.n + 1);
        EXPECT_EQ(r.score, 10000 - 2 * c.n) << c.fen;
        EXPECT_NE(r.move, 0u);
    }
}

TEST(SearchMates, DefenderSeesTheLoss) {
    for (const MateCase& c : mates) {
        if (c.n < 2) continue;
        SearchRun r = search_position(c.fen, 2 * c.n, 1, c.first);
        EXPECT_EQ(r.score, -(9999 - 2 * (c.n - 1))) << c.fen << " after " << c.first;
    }
}

TEST(SearchRoot, NoMovesAndSingleMove) {
    // Mated and stalemated: nothing to search.
    for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/7K b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
        SearchRun r = search_position(fen, 6, 0);
        EXPECT_EQ(r.move, 0u);
        EXPECT_EQ(r.output, "no moves\n") << fen;
    }
    // One legal move: played at once, one thinking line at depth 1, score 0, no statistics.
    SearchRun r = search_position("7k/8/8/8/8/8/6q1/7K w - - 0 1", 6, 0);
    EXPECT_EQ(r.move, make_move(0x07, 0x16, white_king, black_queen));
    const std::string line = "1 0 0 0  Kh1xg2\n";
    EXPECT_EQ(r.output.substr(r.output.size() - line.size()), line);
    EXPECT_EQ(r.output.find("nodes ="), std::string::npos);
}

TEST(SearchRoot, DepthLimitAndStatistics) {
    SearchRun r = search_position(start_position, 5, 0);
    EXPECT_EQ(r.depth, 5);
    EXPECT_NE(r.output.find("[sd = 5 , hply = 0]\n"), std::string::npos);
    EXPECT_NE(r.output.find("\n5 "), std::string::npos);
    EXPECT_EQ(r.output.find("\n6 "), std::string::npos);
    EXPECT_NE(r.output.find("nodes = "), std::string::npos);
    EXPECT_NE(r.output.find("lazy_eval = "), std::string::npos);
    EXPECT_EQ(search_position(start_position, 1, 0).depth, 2);   // one iteration of two plies is still searched
}

TEST(SearchRoot, FixedDepthIsDeterministic) {
    const char* fen = "r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 1";
    SearchRun a = search_position(fen, 7, 0);
    SearchRun b = search_position(fen, 7, 0);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.move, b.move);
    // The thinking lines differ only in their time column.
    auto strip = [](std::string text) {
        std::string out;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            if (line.rfind("nodes =", 0) == 0) line = line.substr(0, line.find("time"));
            else if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
                size_t a1 = line.find(' '), a2 = line.find(' ', a1 + 1), a3 = line.find(' ', a2 + 1);
                line = line.substr(0, a2) + line.substr(a3);
            }
            out += line + "\n";
            at = end + 1;
        }
        return out;
    };
    EXPECT_EQ(strip(a.output), strip(b.output));
}

TEST(SearchDraws, PerpetualCheckAndFiftyMoves) {
    // Two rooks down and mated on the back rank otherwise: Qg5+ Kh8 Qf6+ repeats.
    SearchRun r = search_position("5rk1/5p1p/8/8/8/4Q3/qr4PP/7K w - - 0 1", 8);
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.move, make_move(0x24, 0x46, white_queen));
    // Fifty-move counter at 100: every reply is a draw at once.
    r = search_position("8/8/8/4k3/8/8/2R5/4K3 w - - 100 80", 4);
    EXPECT_EQ(r.score, 0);
    r = search_position("8/8/8/4k3/8/8/2R5/4K3 w - - 0 80", 4);
    EXPECT_GT(r.score, 300);
}

TEST(SearchSafety, DiscoveredCheckByASliderOnA1) {
    // A rook on a1 uncovered by the bishop checks too; missing it let a king be taken.
    search_tables();
    Searcher& s = *main_searcher;
    set_fen(s, "8/8/k7/8/8/8/B7/R6K w - - 0 1");
    do_move(s, legal_move(s, "a2b1"));
    EXPECT_EQ(s.history[s.hply - 1].checks, 2);
    undo_move(s);
    do_move(s, legal_move(s, "a2c4"));
    EXPECT_EQ(s.history[s.hply - 1].checks, 3);
    SearchRun r = search_position("5R2/2K5/1pP5/4k2p/3pp3/2p4N/B4N1b/n1R1B2b w - - 0 1", 8);
    EXPECT_NE(r.move, 0u);
}

}  // namespace
