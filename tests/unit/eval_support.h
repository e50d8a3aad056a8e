// Shared set-up for the evaluation tests: tables, one Searcher, slot 0's caches.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/notation.h"
#include "eval/eval.h"
#include "eval/eval_terms.h"
#include "hash/caches.h"
#include "search/searcher.h"
#include "search/threads.h"
#include "test_support.h"

namespace eval_test {

inline Searcher& searcher() {
    static Searcher* s = [] {
        static Searcher storage;
        init_board_storage(storage);
        return &storage;
    }();
    return *s;
}

struct EvalTest : ::testing::Test {
    Searcher& s = searcher();
    void SetUp() override {
        init_test_tables();
        set_slot(s, 0);
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
        // caches.
        ASSERT_TRUE(set_eval_cache_size(0, 256));
        ASSERT_TRUE(set_pawn_cache_size(0, 256));
        s.full_evals = s.lazy_evals = 0;
    }
    void setup(const char* fen) {
        ASSERT_TRUE(set_fen(s, fen)) << fen;
        // Cleared after the position is set, so the next evaluation cannot be answered from
        // entries of an earlier test.
        clear_caches(0);
    }
    // Stage-1 context as evaluate builds it, before any term.
    EvalContext fresh_context() {
        EvalContext c;
        std::memset(&c, 0, sizeof c);
        // Capped at 64: piece material of 40 and 30 gives 64, not 70.
        c.phase = std::min(s.piece_material[white] + s.piece_material[black], 64);
        c.scale[white] = c.scale[black] = 8;
        build_file_pawns(s, c);
        // The comparison is strict: a side with a queen but exactly 9 of piece material gets
        // false.
        c.attacks[white] = s.man_count[white_queen] > 0 && s.piece_material[white] > 9;
        c.attacks[black] = s.man_count[black_queen] > 0 && s.piece_material[black] > 9;
        return c;
    }
    int eval_both_ways(int* mirrored) {
        int a = evaluate(s, eval_full);
        mirror_board(s);
        *mirrored = evaluate(s, eval_full);
        // The second mirroring turns the board back, so the caller's position is the same
        // afterwards and the call can be repeated.
        mirror_board(s);
        return a;
    }
};

}  // namespace eval_test
