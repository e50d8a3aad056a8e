// Mate scores: the distance a mate keeps through the table, and how both protocols show it.
#include <gtest/gtest.h>

#include "board/mate_scores.h"
#include "search/print_pv.h"
#include "search/stop.h"

namespace {

// The root's score when the side to move there is mated at `ply` (even) or mates there (odd).
int root_score_of_mate_at(int ply) { return ply % 2 ? -mated_at(ply) : mated_at(ply); }

TEST(MateScores, ShownByDistanceInBothProtocols) {
    struct Case {
        int ply, score, display, uci_mate;
    } cases[] = {
        {1, 19920, 9998, 1},     // mate in 1 for the side to move
        {3, 19840, 9996, 2},
        {9, 19600, 9990, 5},
        {2, -19880, -9997, 0},   // mated: UCI's mate_in counts only the side to move's mates
        {4, -19800, -9995, 0},
    };
    for (const Case& c : cases) {
        const int score = root_score_of_mate_at(c.ply);
        EXPECT_EQ(score, c.score) << c.ply;
        EXPECT_EQ(display_score(score), c.display) << c.ply;
        EXPECT_EQ(mate_in(score), c.uci_mate) << c.ply;
    }
    EXPECT_EQ(mate_bound, 17440);
    EXPECT_EQ(display_score(mate_bound), mate_bound);   // the bound itself is no mate
    EXPECT_EQ(mate_in(mate_bound), 0);
}

TEST(MateScores, TableKeepsTheDistanceFromTheNode) {
    for (int ply : {0, 1, 7, max_ply - 1})
        for (int score : {mated_at(ply + 3), -mated_at(ply + 1), distance_scored + 1, -distance_scored - 1,
                          distance_scored, -distance_scored, 0, 250}) {
            EXPECT_EQ(from_table_score(to_table_score(score, ply), ply), score) << ply << " " << score;
            const bool by_distance = score > distance_scored || score < -distance_scored;
            EXPECT_EQ(to_table_score(score, ply) != score, by_distance) << ply << " " << score;
        }
    // Stored at ply 5 and found at ply 3: the same mate, two plies nearer this root.
    EXPECT_EQ(from_table_score(to_table_score(mated_at(6), 5), 3), mated_at(4));
}

}  // namespace
