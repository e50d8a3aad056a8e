// The search's lines and excluded moves through its contract: several lines in the
// result (distinct, sorted, line 1 the move), one line for a single-line search, as
// many lines as moves when fewer, excluded moves left out, all excluded as no move.
#include <set>

#include "search_support.h"

namespace {

const char* middle_game = "r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 1";
const char* two_moves = "7k/8/8/8/8/8/8/r6K w - - 0 1";   // h1g2 and h1h2

SearchResult search_lines(const char* fen, int depth, int lines, const std::vector<const char*>& excluded = {}) {
    Searcher& s = main_searcher_at(fen);
    clear_tt();
    SearchRequest r = depth_request(depth);
    r.lines = lines;
    for (const char* m : excluded) r.excluded.moves[r.excluded.count++] = legal_move(s, m);
    return find_best_move(s, r);
}

TEST(SearchLines, SeveralLinesDistinctSortedFirstIsTheMove) {
    for (const char* fen : {start_position, middle_game}) {
        const SearchResult r = search_lines(fen, 6, 4);
        ASSERT_EQ(r.line_count, 4) << fen;
        EXPECT_EQ(r.lines[0].move, r.move);
        EXPECT_EQ(r.ponder_move, r.lines[0].pv[1]);
        std::set<Move> moves;
        for (int k = 0; k < r.line_count; k++) {
            const PvLine& l = r.lines[k];
            EXPECT_EQ(l.depth, 6);
            EXPECT_EQ(l.pv[0], l.move);
            EXPECT_GE(l.pv_length, 1);
            if (k > 0) {
                EXPECT_LE(l.score, r.lines[k - 1].score) << fen << " line " << k + 1;
            }
            moves.insert(l.move);
        }
        EXPECT_EQ(moves.size(), 4u) << fen;
    }
}

TEST(SearchLines, OneLineAndFewerMovesThanLines) {
    SearchResult r = search_lines(middle_game, 5, 1);
    ASSERT_EQ(r.line_count, 1);
    EXPECT_EQ(r.lines[0].move, r.move);
    EXPECT_EQ(r.lines[0].pv_length, r.pv_length);
    r = search_lines(two_moves, 5, 3);
    ASSERT_EQ(r.line_count, 2);
    EXPECT_NE(r.lines[0].move, r.lines[1].move);
    // The same search twice on an empty table: the same lines.
    const SearchResult again = search_lines(two_moves, 5, 3);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(again.lines[k].move, r.lines[k].move);
        EXPECT_EQ(again.lines[k].score, r.lines[k].score);
    }
}

TEST(SearchLines, ExcludedMovesAreLeftOut) {
    const SearchResult best = search_lines(middle_game, 5, 1);
    char text[16];
    move_to_coord(best.move, text);
    const SearchResult other = search_lines(middle_game, 5, 3, {text});
    ASSERT_EQ(other.line_count, 3);
    for (int k = 0; k < other.line_count; k++) EXPECT_NE(other.lines[k].move, best.move);
    // One move left of two: searched all the same (its value is wanted), in one line;
    // none left: no move.
    SearchResult r = search_lines(two_moves, 5, 2, {"h1g2"});
    EXPECT_EQ(r.kind, result_searched);
    EXPECT_EQ(r.depth, 5);
    EXPECT_EQ(r.move, legal_move(main_searcher_at(two_moves), "h1h2"));
    EXPECT_EQ(r.line_count, 1);
    EXPECT_EQ(r.lines[0].depth, 5);
    r = search_lines(two_moves, 5, 2, {"h1g2", "h1h2"});
    EXPECT_EQ(r.kind, result_no_moves);
    EXPECT_EQ(r.move, 0u);
    EXPECT_EQ(r.line_count, 0);
}

}  // namespace
