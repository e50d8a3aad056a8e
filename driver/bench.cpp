// bench: the positions of the search benchmark, searched as its fixed-depth run does
// (tables of its sizes, cleared before every position, one thread, no book, no
// bitbases), then the totals. Only its own lines reach standard output.
#include "driver/bench.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitbase/bitbase.h"
#include "board/board.h"
#include "book/book.h"
#include "driver/console.h"
#include "driver/input_poll.h"
#include "driver/state.h"
#include "search/cluster.h"
#include "search/time_control.h"
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/search.h"
#include "search/threads.h"

namespace {

// bench/search_positions.epd, one string a line (made from it by the build).
constexpr const char* positions[] = {
#include "bench_positions.inc"
};
constexpr int n_positions = int(sizeof positions / sizeof positions[0]);

// The fixed-depth run of bench/search.sh: "sd 9" after "ht 64", "eht 8", "pht 4".
constexpr int bench_depth = 9;
constexpr int bench_tt_mb = 64;
constexpr int bench_eval_mb = 8;
constexpr int bench_pawn_mb = 4;

// What the bench changes, to be put back.
struct Saved {
    uint64_t tt_buckets, eval_entries, pawn_entries;
    int threads;
    bool book, reserved;
    int32_t egbb, style, moves_per_control, fixed_time, fixed_depth, setup, book_ply;
    bool depth_with_clock;
};

Saved save() {
    const TimeControl& tc = time_control;
    return {tt_buckets(), eval_cache_length, pawn_cache_length, n_processors.load(), book_on, stdout_reserved.load(),
            egbb_loaded.load(), pv_style, tc.moves_per_control, tc.fixed_time, tc.fixed_depth, setup_flag,
            last_book_ply, tc.depth_with_clock};
}

void restore(const Saved& s) {
    TimeControl& tc = time_control;
    set_threads(s.threads);
    set_tt_size(s.tt_buckets);
    set_eval_cache_sizes(n_processors.load(), s.eval_entries);
    set_pawn_cache_sizes(n_processors.load(), s.pawn_entries);
    book_on = s.book;
    egbb_loaded = s.egbb;
    pv_style = s.style;
    tc.moves_per_control = s.moves_per_control;
    tc.fixed_time = s.fixed_time;
    tc.fixed_depth = s.fixed_depth;
    tc.depth_with_clock = s.depth_with_clock;
    setup_flag = s.setup;
    last_book_ply = s.book_ply;
    stdout_reserved = s.reserved;
}

// The EPD line's four fields as runsearch sets them up; false for a line without them.
bool fen_of(const char* epd, char* fen, size_t size) {
    char line[256];
    std::snprintf(line, sizeof line, "%s", epd);
    char* words[max_words];
    if (tokenize(line, words) - 1 < 4) return false;
    std::snprintf(fen, size, "%.80s %.8s %.8s %.8s ", words[0], words[1], words[2], words[3]);
    return true;
}

}  // namespace

bool run_bench(const char* depth_word) {
    int depth = bench_depth;
    if (depth_word) {
        char* end;
        long d = std::strtol(depth_word, &end, 10);
        if (end == depth_word || *end || d < 1 || d >= max_ply) {
            print_reserved("bench: a depth of 1 to %d, not %.40s\n", max_ply - 1, depth_word);
            return false;
        }
        depth = int(d);
    }
    if (bitbase_loader_started.load()) wait_for_bitbases();
    const Saved saved = save();
    // Its own lines only: the searches' thinking and statistics go to the log.
    stdout_reserved = true;
    hold_input = true;
    cluster_hold(true);   // the signature is one process's
    pv_style = 1;
    set_threads(1);
    set_tt_size(tt_buckets_for_mb(bench_tt_mb));
    set_eval_cache_sizes(n_processors.load(), table_bytes(bench_eval_mb) / sizeof(EvalCacheEntry));
    set_pawn_cache_sizes(n_processors.load(), table_bytes(bench_pawn_mb) / sizeof(PawnCacheEntry));
    book_on = false;
    egbb_loaded = 0;
    TimeControl& tc = time_control;
    tc.fixed_time = no_time_limit;
    tc.fixed_depth = depth;
    tc.depth_with_clock = false;
    tc.infinite = false;
    tc.pondering = false;

    long long total_nodes = 0;
    int64_t total_ms = 0;
    for (int i = 0; i < n_positions; i++) {
        char fen[128];
        if (!fen_of(positions[i], fen, sizeof fen) || !set_fen(*main_searcher, fen)) continue;
        clear_hash();
        const int32_t start = get_time();
        find_best_move(*main_searcher);
        total_ms += ms_since(start);
        total_nodes += main_searcher->nodes;
        print_reserved("Position %d/%d: %lld nodes\n", i + 1, n_positions, (long long)main_searcher->nodes);
    }
    hold_input = false;
    cluster_hold(false);
    restore(saved);
    const long long ms = total_ms > 0 ? total_ms : 1;
    print_reserved("Total time: %lld ms\n", (long long)total_ms);
    print_reserved("Nodes searched: %lld\n", total_nodes);
    print_reserved("Nodes/second: %lld\n", total_nodes * 1000 / ms);
    print_reserved("Bench: %lld nodes %lld nps\n", total_nodes, total_nodes * 1000 / ms);
    return true;
}
