// Evaluation commands: pht, eht, score, runeval.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitbase/bitbase.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/epd_file.h"
#include "driver/state.h"
#include "eval/eval.h"
#include "hash/caches.h"
#include "search/searcher.h"
#include "search/threads.h"

namespace {

// Shared by eht and pht: size the cache of every slot in use, or keep the old ones.
CommandResult size_cache(CommandArgs& a, const char* name, uint64_t entry_size, const uint64_t& length,
                         bool (*resize)(int, uint64_t)) {
    // The command table demands one argument for both callers, so a word is there to take.
    const char* word = a.take();
    int megabytes = word_to_int(word);
    // Only a negative number is refused here; a word without leading digits reads as 0 and is
    // handled like size 0.
    if (megabytes < 0) {
        print_std("Error (bad size): %s %s\n", name, word);
        return command_go_on;
    }
    uint64_t entries = table_bytes(megabytes) / entry_size;
    if (!resize(thread_count(), entries)) {
        char kept[32];
        // length refers to the cache's own variable, not to a copy, so it is read after the failed
        // resize and gives the size still in use.
        table_size_text(length * entry_size, kept, sizeof kept);
        print_std("Error (out of memory): %s %s, table kept at %s\n", name, word, kept);
        return command_go_on;
    }
    // The length now in use: size 0 keeps the tables, and the reply says so.
    print_std("%s %llu X %llu = %lluMB\n", name, (unsigned long long)length, (unsigned long long)entry_size,
              (unsigned long long)(length * entry_size >> 20));
    return command_go_on;
}

}  // namespace

// Refused by the interpreter while a search runs, so the tables are not resized under it; the same
// holds for eht.
CommandResult cmd_pht(CommandArgs& a) {
    return size_cache(a, "pht", sizeof(PawnCacheEntry), pawn_cache_length, set_pawn_cache_sizes);
}
CommandResult cmd_eht(CommandArgs& a) {
    return size_cache(a, "eht", sizeof(EvalCacheEntry), eval_cache_length, set_eval_cache_sizes);
}

CommandResult cmd_score(CommandArgs&) {
    if (main_board.men_total <= 5) {
        int score = 99999;
        probe_bitbases(main_board, &score);   // leaves 99999 when the position is not covered
        print_std("bitbase_score = %d\n", score);
    } else {
        print_std("score = %d\n", evaluate(main_board, eval_full));
    }
    return command_go_on;
}

// Checks the evaluation for symmetry: each position and its mirror image must score the same. The
// main board is used for this, so the game on it is lost.
CommandResult cmd_runeval(CommandArgs& a) {
    EpdFile epd;
    if (!epd_open(epd, a.take())) return command_go_on;
    while (epd_next(epd)) {
        int sc = evaluate(main_board, eval_full);
        // Not mirrored back: the next epd_next sets up a new position, and epd_close the start
        // position.
        mirror_board(main_board);
        int sc1 = evaluate(main_board, eval_full);
        if (sc == sc1) {
            // Lines with a bad FEN are counted too, so if the second of three is refused, the
            // numbers shown are 1 and 3.
            print_std("*%d* %d\n", epd.number, sc);
        } else {
            print_std("*****WRONG RESULT*****\n");
            print_std("[ %s ] \nsc = %6d sc1 = %6d\n", epd.fen, sc, sc1);
            print_std("**********************\n");
        }
    }
    epd_close(epd);
    return command_go_on;
}
