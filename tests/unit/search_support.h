// Shared set-up for the search tests: tables, a quiet fixed-depth search of a FEN.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "bitbase/bitbase.h"
#include "test_support.h"
#include "book/book.h"
#include "driver/state.h"
#include "hash/tt.h"
#include "search/search.h"
#include "search/time_control.h"

struct SearchResult {
    Move move;
    int score;   // root_score, on the display scale
    int64_t nodes;
    std::string output;
};

inline void search_tables() {
    static bool done = [] {
        init_test_tables();
        set_tt_size(1 << 14);
        return true;
    }();
    (void)done;
}

// Other suites may leave a (fake) bitbase library or a book switched on.
inline void plain_search_state() {
    egbb_loaded = 0;
    book_on = false;
}

inline void depth_limit(int depth) {
    plain_search_state();
    time_control.fixed_time = no_time_limit;
    time_control.fixed_depth = depth;
    time_control.infinite = false;
    time_control.pondering = false;
}

// The main Searcher at the root of a position.
inline Searcher& main_searcher_at(const char* fen) {
    search_tables();
    Searcher& s = *main_searcher;
    s.ply = 0;
    s.current_node = &s.stack[0];
    EXPECT_TRUE(set_fen(s, fen)) << fen;
    return s;
}

inline SearchResult search_position(const char* fen, int depth, int style = 1, const char* then = nullptr) {
    Searcher& s = main_searcher_at(fen);
    clear_tt();
    if (then) {
        Move m = legal_move(s, then);
        EXPECT_NE(m, 0u) << then;
        do_move(s, m);
    }
    depth_limit(depth);
    pv_style = style;
    ::testing::internal::CaptureStdout();
    Move m = find_best_move(s);
    SearchResult r{m, display_score(root_score), s.nodes, ::testing::internal::GetCapturedStdout()};
    pv_style = 0;
    return r;
}
