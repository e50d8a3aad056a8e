// Colour symmetry over positions from real games, the test suites and generated
// endings; and the caches never change a score.
#include <cstdio>
#include <string>
#include <vector>

#include "eval_support.h"

namespace {

using eval_test::EvalTest;

std::vector<std::string> fixture_positions() {
    std::vector<std::string> fens;
    FILE* f = std::fopen(FIXTURES_DIR "/eval_positions.epd", "r");
    if (!f) return fens;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        char a[128], b[8], c[8], d[8];
        if (std::sscanf(line, "%127s %7s %7s %7s", a, b, c, d) == 4)
            fens.push_back(std::string(a) + " " + b + " " + c + " " + d);
    }
    std::fclose(f);
    return fens;
}

TEST_F(EvalTest, MirrorImagesScoreAlike) {
    std::vector<std::string> fens = fixture_positions();
    ASSERT_GT(fens.size(), 3000u);
    int wrong = 0;
    for (const std::string& fen : fens) {
        ASSERT_TRUE(set_fen(s, fen.c_str())) << fen;
        int mirrored = 0;
        int score = eval_both_ways(&mirrored);
        if (score != mirrored && ++wrong <= 10) ADD_FAILURE() << fen << ": " << score << " vs " << mirrored;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(EvalTest, WarmCachesGiveTheScoresOfClearedOnes) {
    std::vector<std::string> fens = fixture_positions();
    ASSERT_FALSE(fens.empty());
    std::vector<int> warm;
    clear_caches(processors[0]);
    for (const std::string& fen : fens) {
        set_fen(s, fen.c_str());
        warm.push_back(evaluate(s, eval_full));
    }
    for (size_t i = 0; i < fens.size(); ++i) {
        set_fen(s, fens[i].c_str());
        clear_caches(processors[0]);
        ASSERT_EQ(evaluate(s, eval_full), warm[i]) << fens[i];
    }
}

}  // namespace
