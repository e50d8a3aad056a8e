// Strength levels: the plan of each level from the calibrated anchors, and the noise.
#include <gtest/gtest.h>

#include "search/strength.h"

namespace {

TEST(SearchStrength, PlansAtTheAnchorsBetweenThemAndClippedOutside) {
    struct Case {
        int elo;
        long long nodes;
        int noise;
    };
    const Case cases[] = {
        {1000, 1245, 175},   // below the range: the lowest level
        {1350, 1245, 175},
        {1550, 3513, 118},
        {1750, 9227, 64},
        {1950, 128149, 12},
        {2500, 128149, 12},   // above the range: the highest level
        {1450, 2091, 147},   // geometric budget, linear noise between two anchors
        {1850, 34386, 38},
    };
    for (const Case& c : cases) {
        const StrengthPlan p = strength_plan(c.elo);
        EXPECT_EQ(p.nodes, c.nodes) << c.elo;
        EXPECT_EQ(p.noise, c.noise) << c.elo;
    }
    // More Elo never means fewer nodes or more noise.
    for (int elo = min_strength_elo; elo < max_strength_elo; elo++) {
        EXPECT_LE(strength_plan(elo).nodes, strength_plan(elo + 1).nodes) << elo;
        EXPECT_GE(strength_plan(elo).noise, strength_plan(elo + 1).noise) << elo;
    }
}

// Full strength: no noise and no budget, whatever the request's seed; a limited think
// gets its level's budget, an analysis none.
TEST(SearchStrength, OnlyALimitedTimedSearchIsLimited) {
    SearchRequest r;
    r.strength_seed = 12345;
    start_strength(r);
    EXPECT_FALSE(strength_limited());
    EXPECT_EQ(eval_noise.load(), 0);
    EXPECT_EQ(strength_nodes_left(0), INT64_MAX);

    r.strength_elo = 1350;
    r.mode = mode_analyse;
    start_strength(r);
    EXPECT_FALSE(strength_limited());

    r.mode = mode_think;
    start_strength(r);
    EXPECT_TRUE(strength_limited());
    EXPECT_EQ(eval_noise.load(), 175);
    EXPECT_EQ(strength_nodes_left(245), 1000);
    EXPECT_FALSE(strength_budget_spent(5000, min_strength_depth));   // not before the minimum depth
    EXPECT_TRUE(strength_budget_spent(5000, min_strength_depth + 1));
    start_strength(SearchRequest{});
    EXPECT_EQ(eval_noise.load(), 0);
}

}  // namespace
