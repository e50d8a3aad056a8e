// Shared set-up for the search tests: tables, a fixed-depth request, a quiet search of a FEN.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "driver/thinking.h"
#include "hash/tt.h"
#include "search/find_best_move.h"
#include "search/print_pv.h"
#include "search/qsearch.h"
#include "search/searcher.h"
#include "test_support.h"

// What the tests read of a search.
struct SearchRun {
    Move move;
    int score;   // the result's score, on the display scale
    int64_t nodes;
    int depth;   // the last iteration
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

// A search to a fixed depth without book or input; style 0 prints the thinking lines in
// the XBoard format, style 1 is quiet.
inline SearchRequest depth_request(int depth, int style = 1, bool bitbases = false) {
    SearchRequest r;
    r.clock.fixed_depth = depth;
    r.use_book = false;
    r.use_bitbases = bitbases;
    r.output = style == 1 ? output_quiet : output_thinking;
    r.hooks.print_thinking = print_thinking;
    return r;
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

inline SearchRun search_position(const char* fen, int depth, int style = 1, const char* then = nullptr) {
    Searcher& s = main_searcher_at(fen);
    clear_tt();
    if (then) {
        Move m = legal_move(s, then);
        EXPECT_NE(m, 0u) << then;
        do_move(s, m);
    }
    ::testing::internal::CaptureStdout();
    const SearchResult r = find_best_move(s, depth_request(depth, style));
    return {r.move, display_score(r.score), r.counters.nodes, r.depth, ::testing::internal::GetCapturedStdout()};
}
