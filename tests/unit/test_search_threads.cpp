// Start-up of the thread slots: slot 0 is the main thread with pool Searcher 0.
#include <gtest/gtest.h>

#include "hash/caches.h"
#include "hash/tt.h"
#include "search/searcher.h"
#include "search/threads.h"

TEST(SearchThreads, SlotZeroGetsTheMainSearcherAndItsTables) {
    // From the start-up state: the tables earlier tests gave the slots go first.
    for (int slot = 0; slot < max_processors; slot++) free_caches(slot);
    init_processors();
    for (const Processor& p : processors) {
        EXPECT_EQ(p.state, processor_dead);
        EXPECT_EQ(p.searcher, nullptr);
    }
    start_main_processor();
    EXPECT_EQ(n_processors, 1);
    EXPECT_EQ(n_idle, 0);
    EXPECT_EQ(processors[0].state, processor_go);
    EXPECT_EQ(processors[0].searcher.load(), &searcher_pool[0]);
    EXPECT_EQ(main_searcher, &searcher_pool[0]);
    EXPECT_EQ(main_searcher->in_use, 1);
    EXPECT_EQ(main_searcher->processor_id, 0);
    EXPECT_EQ(tt_buckets(), 256u);
    ASSERT_NE(slot_caches[0].eval, nullptr);
    ASSERT_NE(slot_caches[0].pawn, nullptr);
    EXPECT_EQ(slot_caches[0].eval_length, 256u);
    EXPECT_EQ(slot_caches[0].pawn_length, 256u);
    for (int i = 1; i < max_processors; i++) EXPECT_EQ(processors[i].state, processor_dead);
}
