// Evaluations per second in full mode over a fixed position set: with both caches
// cleared before every position, with the pawn cache warm, and with both caches warm.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "eval/eval.h"
#include "eval/eval_terms.h"
#include "hash/caches.h"
#include "search/searcher.h"
#include "search/threads.h"
#include "tests/epd_positions.h"

namespace {

Searcher bench_searcher;

using Clock = std::chrono::steady_clock;

enum Warmth { cold, pawns_warm, warm };

// Seconds spent inside evaluate for `repeats` calls per position.
double run(const std::vector<std::string>& fens, Warmth warmth, int repeats, int64_t* calls, int64_t* checksum) {
    Searcher& s = bench_searcher;
    double seconds = 0;
    for (const std::string& fen : fens) {
        set_fen(s, fen.c_str());
        if (warmth != cold) evaluate(s, eval_full);   // fills the pawn cache (and the evaluation cache)
        for (int i = 0; i < repeats; ++i) {
            // Emptying the position's own entries is what clearing the caches does for it.
            if (warmth != warm) slot_caches[0].eval[eval_cache_index(slot_caches[0], eval_cache_key(s))].key = 0;
            if (warmth == cold) slot_caches[0].pawn[pawn_cache_index(slot_caches[0], s.pawn_hash_key)].key = 0;
            auto t0 = Clock::now();
            *checksum += evaluate(s, eval_full);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            ++*calls;
        }
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : FIXTURES_DIR "/eval_positions.epd";
    init_attack_tables();
    build_pst();
    init_board_storage(bench_searcher);
    set_slot(bench_searcher, 0);
    // The start-up sizes of run/vorlane.ini: eht 8, pht 4.
    set_eval_cache_size(0, (uint64_t(8) << 20) / sizeof(EvalCacheEntry));
    set_pawn_cache_size(0, (uint64_t(4) << 20) / sizeof(PawnCacheEntry));

    std::vector<std::string> fens = epd_positions(path);
    if (fens.empty()) {
        std::printf("eval bench: no positions in %s\n", path);
        return 1;
    }
    const struct {
        Warmth warmth;
        int repeats;
        const char* name;
    } runs[] = {
        {cold, 3, "caches cleared"},
        {pawns_warm, 3, "pawn cache warm"},
        {warm, 20, "caches warm"},
    };
    for (const auto& r : runs) {
        int64_t calls = 0, checksum = 0;
        run(fens, r.warmth, 1, &calls, &checksum);   // warm up code and memory
        calls = checksum = 0;
        double seconds = run(fens, r.warmth, r.repeats, &calls, &checksum);
        std::printf("eval %-16s %8lld evaluations  %10.0f evals/s  (%zu positions, checksum %lld)\n", r.name,
                    (long long)calls, calls / seconds, fens.size(), (long long)checksum);
    }
    return 0;
}
