// The evaluation's console commands: eht, pht, score, runeval; cache sizing.
#include <string>

#include "bitbase/bitbase.h"
#include "driver/state.h"
#include "eval_support.h"

namespace {

using eval_test::EvalTest;

// The tests run console commands against the shared main_board, slot 0 and the global cache
// tables, so each starts from a new game and the table sizes are set back afterwards.
struct EvalCommandTest : EvalTest {
    void SetUp() override {
        EvalTest::SetUp();
        // The board outlives the single test, so its storage is set up once and then reused.
        if (!main_board.squares) init_board_storage(main_board);
        set_slot(main_board, 0);
        new_game(main_board);
    }
    void TearDown() override {
        set_eval_cache_size(0, 256);
        set_pawn_cache_size(0, 256);
    }
};

// The eval table's length is a power of two: 3 MB would hold 196608 entries of 16 bytes, and
// 262144 are made, 4 MB. The pawn table takes as many 24-byte entries as fit, 1048576 / 24 =
// 43690, which is 1048560 bytes and so shows as 0MB after rounding down.
TEST_F(EvalCommandTest, SizingMessages) {
    EXPECT_EQ(run_command("eht 1"), "eht 65536 X 16 = 1MB\n");
    EXPECT_EQ(eval_cache_length, 65536u);
    EXPECT_EQ(run_command("pht 1"), "pht 43690 X 24 = 0MB\n");
    EXPECT_EQ(run_command("pht 16"), "pht 699050 X 24 = 15MB\n");
    EXPECT_EQ(pawn_cache_length, 699050u);
    EXPECT_EQ(run_command("eht 3"), "eht 262144 X 16 = 4MB\n");

    // 0 keeps the length and clears the table; the reply names the length kept.
    slot_caches[0].eval[5].key = 42;
    // The key of 42 written above is a marker: it must be gone although the length has not
    // changed.
    EXPECT_EQ(run_command("eht 0"), "eht 262144 X 16 = 4MB\n");
    EXPECT_EQ(eval_cache_length, 262144u);
    EXPECT_EQ(slot_caches[0].eval[5].key, 0u);

    // Far too large: the byte count needs 64 bits and the allocation fails; nothing changes.
    EvalCacheEntry* before = slot_caches[0].eval;
    EXPECT_EQ(run_command("eht 2000000000"), "Error (out of memory): eht 2000000000, table kept at 4MB\n");
    // The same pointer shows that the old table was kept, not freed and made anew.
    EXPECT_EQ(slot_caches[0].eval, before);
    EXPECT_EQ(eval_cache_length, 262144u);
    EXPECT_EQ(run_command("pht 2000000000"), "Error (out of memory): pht 2000000000, table kept at 15MB\n");
    EXPECT_EQ(pawn_cache_length, 699050u);
    EXPECT_EQ(run_command("pht -1"), "Error (bad size): pht -1\n");
    // 4294967297 is 2^32 + 1: cut to 32 bits it would be 1 and pass as a good size. The pawn
    // table's number would become 2 in the same way.
    EXPECT_EQ(run_command("eht 4294967297"), "Error (out of memory): eht 4294967297, table kept at 4MB\n");
    EXPECT_EQ(run_command("pht 4294967298"), "Error (out of memory): pht 4294967298, table kept at 15MB\n");
}

// Answers when the first piece is a white pawn and gives 99999, the value for no result, for
// anything else. The player is part of the answer, so 57 also shows that White to move is passed
// as 0.
int fake_probe(int player, int, int, int piece1, int, int, int, int, int) { return piece1 == white_pawn ? 57 - player : 99999; }

TEST_F(EvalCommandTest, ScoreCommand) {
    // The probe function and the loaded flag are global, so both are saved here and put back at
    // the end.
    ProbeEgbbFn saved_probe = probe_egbb;
    int saved_loaded = egbb_loaded.load();
    probe_egbb = nullptr;
    egbb_loaded = 0;
    EXPECT_EQ(run_command("score"), "score = 0\n");
    ASSERT_TRUE(set_fen(main_board, "4k3/8/8/8/8/8/4P3/4K3 w - -"));
    EXPECT_EQ(run_command("score"), "bitbase_score = 99999\n");   // no bitbases loaded

    probe_egbb = fake_probe;
    egbb_loaded = 1;
    EXPECT_EQ(run_command("score"), "bitbase_score = 57\n");
    ASSERT_TRUE(set_fen(main_board, "4k3/8/8/8/8/8/4N3/4K3 w - -"));
    EXPECT_EQ(run_command("score"), "bitbase_score = 99999\n");   // not covered
    ASSERT_TRUE(set_fen(main_board, "4k3/pppp4/8/8/8/8/4P3/4K3 w - -"));
    // The evaluation's number is left open; the first eight characters are enough to tell "score =
    // " from "bitbase_score".
    EXPECT_EQ(run_command("score").substr(0, 8), "score = ");      // six men: evaluated
    probe_egbb = saved_probe;
    egbb_loaded = saved_loaded;
}

TEST_F(EvalCommandTest, RunevalSkipsBadLinesAndEndsOnTheStartPosition) {
    // The bad third line keeps its number, so the next position is reported as *4*, and no *5* may
    // follow.
    std::string out = run_command("runeval " FIXTURES_DIR "/eval_runeval.epd");
    EXPECT_EQ(out.find("WRONG"), std::string::npos) << out;
    EXPECT_EQ(out.substr(0, 43), "******************************************\n");
    EXPECT_NE(out.find("*1* "), std::string::npos);
    EXPECT_NE(out.find("*2* 0\n"), std::string::npos);   // bare kings
    // A bad FEN is reported and skipped.
    EXPECT_NE(out.find("Error (bad FEN): position 3: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - \n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("*4* "), std::string::npos);
    EXPECT_EQ(out.find("*5*"), std::string::npos);
    char fen[128];
    get_fen(main_board, fen);
    // The command sets its own positions on main_board, so it has to leave the start position
    // behind.
    EXPECT_STREQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    EXPECT_EQ(run_command("runeval /nonexistent/file.epd"), "epd file not found!\n");
}

TEST_F(EvalCommandTest, RunevalFindsNoAsymmetryOnTheFixture) {
    std::string out = run_command("runeval " FIXTURES_DIR "/eval_positions.epd");
    EXPECT_EQ(out.find("WRONG RESULT"), std::string::npos);
    // Reaching position 3000 shows that the missing WRONG RESULT does not come from a run that
    // ended early.
    EXPECT_NE(out.find("*3000* "), std::string::npos);
}

}  // namespace
