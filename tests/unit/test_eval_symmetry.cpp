// Colour symmetry over positions from real games, the test suites and generated
// endings; and the caches never change a score.
#include <cstdio>
#include <string>
#include <vector>

#include "eval_support.h"

namespace {

using eval_test::EvalTest;

// Scores every fixture position twice and demands equal results: first against the score of its
// mirror image, then with emptied caches against filled ones. Both tests set the positions up one
// after another in the fixture's Searcher s.
std::vector<std::string> fixture_positions() { return epd_positions(FIXTURES_DIR "/eval_positions.epd"); }

TEST_F(EvalTest, MirrorImagesScoreAlike) {
    std::vector<std::string> fens = fixture_positions();
    ASSERT_GT(fens.size(), 3000u);
    int wrong = 0;
    for (const std::string& fen : fens) {
        ASSERT_TRUE(set_fen(s, fen.c_str())) << fen;
        int mirrored = 0;
        int score = eval_both_ways(&mirrored);
        // The increment runs for every mismatch, so wrong is the full count, while only the first
        // ten are printed.
        if (score != mirrored && ++wrong <= 10) ADD_FAILURE() << fen << ": " << score << " vs " << mirrored;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(EvalTest, WarmCachesGiveTheScoresOfClearedOnes) {
    std::vector<std::string> fens = fixture_positions();
    ASSERT_FALSE(fens.empty());
    std::vector<int> warm;
    clear_caches(0);
    for (const std::string& fen : fens) {
        set_fen(s, fen.c_str());
        warm.push_back(evaluate(s, eval_full));
    }
    for (size_t i = 0; i < fens.size(); ++i) {
        set_fen(s, fens[i].c_str());
        // warm[i] was scored with whatever positions 0 to i-1 had left in the caches; here each
        // position starts from empty ones.
        clear_caches(0);
        ASSERT_EQ(evaluate(s, eval_full), warm[i]) << fens[i];
    }
}

}  // namespace
