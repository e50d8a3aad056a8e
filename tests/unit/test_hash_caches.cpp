// Evaluation and pawn caches: indexing of lengths that are no power of two.
#include <algorithm>

#include "eval_support.h"

namespace {

struct CacheTest : eval_test::EvalTest {
    void TearDown() override { set_pawn_cache_size(0, 256); }
};

TEST_F(CacheTest, PawnCacheIndexStaysBelowTheLength) {
    EXPECT_EQ(pawn_cache_index(slot_caches[0], 0x123456789abcdefull), 0xefu);   // 256 entries: the low byte
    ASSERT_TRUE(set_pawn_cache_size(0, 43690));
    uint64_t key = 0x9e3779b97f4a7c15ull, seen_high = 0;
    for (int i = 0; i < 100000; ++i) {
        key = key * 6364136223846793005ull + 1442695040888963407ull;
        uint64_t index = pawn_cache_index(slot_caches[0], key);
        ASSERT_LT(index, 43690u);
        seen_high = std::max(seen_high, index);
    }
    EXPECT_GT(seen_high, 43000u);   // the whole table is used
}

}  // namespace
