// Quiescence search: exchange filter, stand pat, mate in check, quiet checks.
#include "search_support.h"

namespace {

struct QResult {
    int score;
    Move move;
    int64_t qnodes;
};

QResult quiesce(const char* fen, int qcheck_depth, int alpha = -infinity_score, int beta = infinity_score) {
    Searcher& s = main_searcher_at(fen);
    s.nodes = s.qnodes = 0;
    SearchNode& n = s.stack[0];
    n.alpha = alpha;
    n.beta = beta;
    n.depth = 0;
    n.qcheck_depth = qcheck_depth;
    qsearch(s);
    EXPECT_EQ(s.ply, 0);
    return {n.best_score, n.best_move, s.qnodes};
}

TEST(Quiescence, ExchangeFilter) {
    // Nxe5 loses the knight to d6xe5: not searched, only the root node is entered.
    QResult r = quiesce("4k3/8/3p4/4p3/8/5N2/8/4K3 w - - 0 1", 0);
    EXPECT_EQ(r.qnodes, 1);
    EXPECT_EQ(r.move, 0u);
    // A pawn takes a knight even though the knight is defended.
    r = quiesce("4k3/8/3p4/4n3/3P4/8/8/4K3 w - - 0 1", 0);
    EXPECT_EQ(r.move, make_move(0x33, 0x44, white_pawn, black_knight));
}

TEST(Quiescence, StandPatCutsBeforeAnyMove) {
    QResult full = quiesce("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", 0);
    QResult cut = quiesce("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", 8, full.score - 50, full.score - 49);
    EXPECT_EQ(cut.qnodes, 1);
    EXPECT_EQ(cut.score, full.score);
}

TEST(Quiescence, InCheckEvasionsWithoutStandPat) {
    QResult r = quiesce("R5k1/5ppp/8/8/8/8/8/7K b - - 0 1", 8);
    EXPECT_EQ(r.score, -19960);
    // In check every evasion is searched, even a quiet one, and no stand pat is taken.
    r = quiesce("q3k3/8/8/1N6/8/8/8/7K w - - 0 1", 0);
    EXPECT_EQ(piece_type[move_piece(r.move)], king);
    EXPECT_EQ(r.qnodes, 3);
}

TEST(Quiescence, QuietChecksByDepth) {
    // Nc7+ forks king and queen: found only while quiet checks are generated.
    const char* fork = "q3k3/7p/8/1N6/8/8/7P/6K1 w - - 0 1";
    QResult with = quiesce(fork, 8);
    EXPECT_EQ(with.move, make_move(0x41, 0x62, white_knight));
    EXPECT_GT(with.score, 0);
    QResult without = quiesce(fork, 0);
    EXPECT_EQ(without.move, 0u);
    EXPECT_LT(without.score, 0);
    // With the check square covered by a bishop the check loses the knight: not tried.
    QResult covered = quiesce("q2bk3/7p/8/1N6/8/8/7P/6K1 w - - 0 1", 8);
    EXPECT_NE(covered.move, make_move(0x41, 0x62, white_knight));
    EXPECT_LT(covered.score, 0);
}

}  // namespace
