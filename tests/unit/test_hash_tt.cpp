// Transposition table: probe results, stored-form mate scores, store rules,
// replacement within a bucket, sizing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <atomic>

#include "board/mate_scores.h"
#include "hash/tt.h"
#include "search/searcher.h"
#include "test_support.h"

namespace {

constexpr uint64_t key_a = 0x123456789abcdef1ull;
constexpr Move move_a = make_move(0x14, 0x34, white_pawn);
constexpr Move move_b = make_move(0x06, 0x25, white_knight);

struct TtTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set_tt_size(256));
        set_tt_age(0);
    }
};

TEST_F(TtTest, ProbeResultsFollowBoundDepthAndWindow) {
    struct Case {
        int bound, entry_depth, score, probe_depth, alpha, beta;
        ProbeResult result;
    } cases[] = {
        {exact, 5, 10, 5, -50, 50, cutoff_exact},
        {exact, 5, 10, 6, -50, 50, hash_hit},     // too shallow, not an upper bound
        {lower, 5, 60, 5, -50, 50, cutoff_lower},
        {lower, 5, 40, 5, -50, 50, hash_hit},       // lower bound below beta
        {upper, 5, -60, 5, -50, 50, cutoff_upper},
        {upper, 5, -40, 5, -50, 50, avoid_null},    // upper bound inside the window
        {upper, 5, -60, 6, -50, 50, avoid_null},    // too shallow by one: still avoid_null
        {upper, 5, -60, 10, -50, 50, hash_hit},     // more than 4 plies too shallow
        {upper, 5, 60, 6, -50, 50, hash_hit},       // upper bound not below beta
        {move_only, 0, 0, 0, -50, 50, hash_hit},    // move-only never cuts
    };
    for (const Case& c : cases) {
        clear_tt();
        tt_store(white, key_a, c.entry_depth, 3, c.bound, c.score, move_a, 0);
        TtResult r;
        EXPECT_EQ(tt_probe(white, key_a, c.probe_depth, 3, c.alpha, c.beta, &r), c.result)
            << "bound " << c.bound << " depth " << c.entry_depth << " score " << c.score << " probe "
            << c.probe_depth;
        EXPECT_EQ(r.move, move_a);
        EXPECT_EQ(r.depth, c.entry_depth);
        EXPECT_EQ(r.score, c.score);
    }
}

TEST_F(TtTest, MissAndSidesApart) {
    TtResult r;
    EXPECT_EQ(tt_probe(white, key_a, 1, 0, -30000, 30000, &r), no_entry);
    tt_store(white, key_a, 4, 0, exact, 17, move_a, 1);
    EXPECT_EQ(tt_probe(black, key_a, 1, 0, -30000, 30000, &r), no_entry);
    EXPECT_EQ(tt_probe(white, key_a, 1, 0, -30000, 30000, &r), cutoff_exact);
    EXPECT_EQ(r.mate_threat, 1);
}

TEST_F(TtTest, MateScoresComeBackAtTheStoringPly) {
    TtResult r;
    const int mate = mate_score - win_ply * 7;   // a mate found at ply 6
    for (int score : {mate, -mate, 3001, -3001, 3000, -3000}) {
        clear_tt();
        tt_store(black, key_a, 3, 5, exact, score, move_a, 0);   // creates the entry
        tt_probe(black, key_a, 1, 5, -30000, 30000, &r);
        EXPECT_EQ(r.score, score);
        tt_store(black, key_a, 4, 5, exact, score, 0, 0);        // updates it
        tt_probe(black, key_a, 1, 5, -30000, 30000, &r);
        EXPECT_EQ(r.score, score);
    }
    // Seen two plies nearer the root, the same mate is two plies farther away.
    clear_tt();
    tt_store(white, key_a, 3, 5, exact, mate, move_a, 0);
    tt_probe(white, key_a, 1, 3, -30000, 30000, &r);
    EXPECT_EQ(r.score, mate + 2 * win_ply);
    tt_store(white, key_a, 3, 5, exact, 2999, move_a, 0);
    tt_probe(white, key_a, 1, 3, -30000, 30000, &r);
    EXPECT_EQ(r.score, 2999);
}

TEST_F(TtTest, StoreRulesForMovesAndMoveOnlyEntries) {
    TtResult r;
    tt_store(white, key_a, 6, 0, lower, 120, move_a, 0);
    tt_store(white, key_a, 7, 0, upper, -5, 0, 0);   // no move: the old one stays
    tt_probe(white, key_a, 1, 0, -30000, 30000, &r);
    EXPECT_EQ(r.move, move_a);
    EXPECT_EQ(r.depth, 7);
    EXPECT_EQ(r.score, -5);

    tt_store(white, key_a, 0, 0, move_only, 0, move_a, 0);   // same move: untouched
    EXPECT_EQ(tt_probe(white, key_a, 7, 0, -30000, 30000, &r), avoid_null);
    EXPECT_EQ(r.depth, 7);
    EXPECT_EQ(r.score, -5);

    tt_store(white, key_a, 0, 0, move_only, 0, move_b, 0);   // other move: rewritten
    EXPECT_EQ(tt_probe(white, key_a, 0, 0, -30000, 30000, &r), hash_hit);
    EXPECT_EQ(r.move, move_b);
    EXPECT_EQ(r.depth, 0);
}

TEST_F(TtTest, ReplacementKeepsDeepAndCurrentEntries) {
    // Five keys of one bucket (equal low bits).
    uint64_t keys[5];
    for (int i = 0; i < 5; i++) keys[i] = 0x40ull + (uint64_t(i + 1) << 40);
    TtResult r;
    set_tt_age(3);
    const int depths[4] = {9, 2, 7, 5};
    for (int i = 0; i < 4; i++) tt_store(white, keys[i], depths[i], 0, exact, i, move_a, 0);
    for (int i = 0; i < 4; i++) EXPECT_NE(tt_probe(white, keys[i], 1, 0, -30000, 30000, &r), no_entry);
    tt_store(white, keys[4], 4, 0, exact, 4, move_a, 0);   // the depth-2 entry goes
    EXPECT_EQ(tt_probe(white, keys[1], 1, 0, -30000, 30000, &r), no_entry);
    for (int i : {0, 2, 3, 4}) EXPECT_NE(tt_probe(white, keys[i], 1, 0, -30000, 30000, &r), no_entry);

    // A new search: the old entries go before current ones, even deep old ones.
    set_tt_age(4);
    tt_store(white, keys[1], 1, 0, exact, 1, move_a, 0);   // shallowest of all, but current
    uint64_t more[3] = {keys[0] + (1ull << 50), keys[2] + (1ull << 50), keys[3] + (1ull << 50)};
    for (uint64_t k : more) tt_store(white, k, 1, 0, exact, 0, move_a, 0);
    EXPECT_NE(tt_probe(white, keys[1], 1, 0, -30000, 30000, &r), no_entry);
    for (uint64_t k : more) EXPECT_NE(tt_probe(white, k, 1, 0, -30000, 30000, &r), no_entry);
}

TEST_F(TtTest, SizingKeepsTheOldTableWhenAllocationFails) {
    tt_store(white, key_a, 4, 0, exact, 33, move_a, 0);
    EXPECT_FALSE(set_tt_size(uint64_t(1) << 50));   // 2^56 bytes: not allocatable
    EXPECT_FALSE(set_tt_size(1000));                 // not a power of two
    EXPECT_EQ(tt_buckets(), 256u);
    TtResult r;
    EXPECT_EQ(tt_probe(white, key_a, 1, 0, -30000, 30000, &r), cutoff_exact);
    EXPECT_TRUE(set_tt_size(0));                     // keeps the length, clears
    EXPECT_EQ(tt_buckets(), 256u);
    EXPECT_EQ(tt_probe(white, key_a, 1, 0, -30000, 30000, &r), no_entry);
}

TEST_F(TtTest, ConcurrentStoresNeverMixTwoPositions) {
    // Writers fill one bucket with many keys at once; a reader may miss, but every hit
    // carries the move, score and depth stored with that very key.
    auto move_of = [](uint64_t k) { return Move(k >> 40) & 0xffffff; };
    auto score_of = [](uint64_t k) { return int((k >> 33) & 1023) - 512; };
    auto depth_of = [](uint64_t k) { return int((k >> 45) & 63); };
    auto key_of = [](int i) { return 0x80ull + (uint64_t(i) * 0x9E3779B97F4A7C15ull & ~0xffffull); };
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    auto writer = [&](int first) {
        for (int n = 0; n < 200000; n++) {
            uint64_t k = key_of(first + n % 64);
            tt_store(white, k, depth_of(k), 0, exact, score_of(k), move_of(k), 0);
        }
    };
    std::thread reader([&] {
        TtResult r;
        while (!done)
            for (int i = 0; i < 128; i++) {
                uint64_t k = key_of(i);
                if (tt_probe(white, k, 0, 0, -30000, 30000, &r) == no_entry) continue;
                if (r.move != move_of(k) || r.score != score_of(k) || r.depth != depth_of(k)) wrong++;
            }
    });
    std::thread a(writer, 0), b(writer, 64);
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(TtSizing, BucketsForMegabytesIn64Bits) {
    EXPECT_EQ(tt_buckets_for_mb(1), 8192u);
    EXPECT_EQ(tt_buckets_for_mb(3), 32768u);
    EXPECT_EQ(tt_buckets_for_mb(64), 524288u);
    EXPECT_EQ(tt_buckets_for_mb(2048), 16777216u);
    EXPECT_EQ(tt_buckets_for_mb(4096), 33554432u);
    EXPECT_EQ(tt_buckets_for_mb(0), 0u);
}

TEST(TtSizing, HtCommandReplies) {
    EXPECT_EQ(run_command("ht 1"), "ht 16384 X 64 = 1MB\n");
    EXPECT_EQ(run_command("ht 3"), "ht 65536 X 64 = 4MB\n");
    EXPECT_EQ(run_command("ht 64"), "ht 1048576 X 64 = 64MB\n");
    tt_store(white, key_a, 4, 0, exact, 33, move_a, 0);
    EXPECT_EQ(run_command("ht 100000000"), "Error (out of memory): ht 100000000, table kept at 64MB\n");
    TtResult r;
    EXPECT_EQ(tt_probe(white, key_a, 1, 0, -30000, 30000, &r), cutoff_exact);
    EXPECT_EQ(run_command("ht 0"), "ht 1048576 X 64 = 64MB\n");
    EXPECT_EQ(tt_probe(white, key_a, 1, 0, -30000, 30000, &r), no_entry);
    EXPECT_EQ(run_command("ht -3"), "Error (bad size): ht -3\n");
    // Beyond the int range: too large, never wrapped round to a small size (2^32 + 1 is 1).
    EXPECT_EQ(run_command("ht 4294967297"), "Error (out of memory): ht 4294967297, table kept at 64MB\n");
    set_tt_size(256);
}

}  // namespace
