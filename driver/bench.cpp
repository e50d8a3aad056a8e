// bench: the positions of the search benchmark, searched as its fixed-depth run does
// (tables of its sizes, cleared before every position, one thread, no book, no
// bitbases), then the totals. Only its own lines reach standard output.
#include "driver/bench.h"

#include <cstdio>
#include <cstring>

#include "bitbase/bitbase.h"
#include "board/board.h"
#include "driver/console.h"
#include "driver/number_word.h"
#include "driver/uci.h"
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/clear_hash.h"
#include "search/cluster.h"
#include "search/find_best_move.h"
#include "search/searcher.h"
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

// What the bench changes, to be put back: the tables and threads; the output, held for
// its own lines; and the set-up marks that set_fen leaves on the game.
struct Saved {
    uint64_t tt_buckets, eval_entries, pawn_entries;
    int threads;
    bool reserved;
    SetupMarks marks;
};

Saved save() {
    return {tt_buckets(), eval_cache_length, pawn_cache_length, thread_count(), stdout_reserved.load(), setup_marks()};
}

void restore(const Saved& s) {
    set_threads(s.threads);
    set_tt_size(s.tt_buckets);
    set_eval_cache_sizes(thread_count(), s.eval_entries);
    set_pawn_cache_sizes(thread_count(), s.pawn_entries);
    restore_setup_marks(s.marks);
    stdout_reserved = s.reserved;
}

// A fixed-depth search of one thread, quiet, without book, bitbases or input.
SearchRequest bench_request(int depth) {
    SearchRequest r;
    r.mode = mode_think;
    r.clock.fixed_depth = depth;
    r.use_book = false;
    r.use_bitbases = false;
    r.output = output_quiet;
    return r;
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
    int32_t depth = bench_depth;
    if (depth_word) {
        if (!read_number(depth_word, 1, max_ply - 1, &depth)) {
            // After "uciok" every line is a UCI one.
            print_reserved("%sbench: a depth of 1 to %d, not %.40s\n", uci_mode ? "info string " : "", max_ply - 1,
                           depth_word);
            return false;
        }
    }
    if (bitbase_loader_started.load()) wait_for_bitbases();
    const Saved saved = save();
    // Its own lines only: the searches' statistics go to the log.
    stdout_reserved = true;
    cluster_hold(true);   // the signature is one process's
    set_threads(1);
    set_tt_size(tt_buckets_for_mb(bench_tt_mb));
    set_eval_cache_sizes(thread_count(), table_bytes(bench_eval_mb) / sizeof(EvalCacheEntry));
    set_pawn_cache_sizes(thread_count(), table_bytes(bench_pawn_mb) / sizeof(PawnCacheEntry));
    const SearchRequest request = bench_request(depth);

    long long total_nodes = 0;
    int64_t total_ms = 0;
    for (int i = 0; i < n_positions; i++) {
        char fen[128];
        if (!fen_of(positions[i], fen, sizeof fen) || !set_fen(*main_searcher, fen)) continue;
        clear_hash();
        const int32_t start = get_time();
        const int64_t nodes = find_best_move(*main_searcher, request).counters.nodes;
        total_ms += ms_since(start);
        total_nodes += nodes;
        print_reserved("Position %d/%d: %lld nodes\n", i + 1, n_positions, (long long)nodes);
    }
    cluster_hold(false);
    restore(saved);
    const long long ms = total_ms > 0 ? total_ms : 1;
    print_reserved("Total time: %lld ms\n", (long long)total_ms);
    print_reserved("Nodes searched: %lld\n", total_nodes);
    print_reserved("Nodes/second: %lld\n", total_nodes * 1000 / ms);
    print_reserved("Bench: %lld nodes %lld nps\n", total_nodes, total_nodes * 1000 / ms);
    return true;
}
