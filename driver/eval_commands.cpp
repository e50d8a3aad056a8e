// Evaluation commands: pht, eht, score, runeval.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitbase/bitbase.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/state.h"
#include "eval/eval.h"
#include "hash/caches.h"
#include "search/searcher.h"

namespace {

// Bytes of N megabytes rounded up to a power of two (at least 1), in 64 bits.
uint64_t table_bytes(int megabytes) {
    uint64_t bytes = uint64_t(megabytes) << 20;
    uint64_t d = 1;
    while (d < bytes) d <<= 1;
    return d;
}

// Shared by eht and pht: size every Processor's cache, or keep the old ones.
CommandResult size_cache(CommandArgs& a, const char* name, uint64_t entry_size, const uint64_t& length,
                         bool (*resize)(uint64_t)) {
    const char* word = a.take();
    int megabytes = std::atoi(word);
    if (megabytes < 0) {
        print_std("Error (bad size): %s %s\n", name, word);
        return command_go_on;
    }
    uint64_t entries = table_bytes(megabytes) / entry_size;
    if (!resize(entries)) {
        print_std("Error (out of memory): %s %d, table kept at %lluMB\n", name, megabytes,
                  (unsigned long long)(length * entry_size >> 20));
        return command_go_on;
    }
    print_std("%s %llu X %llu = %lluMB\n", name, (unsigned long long)entries, (unsigned long long)entry_size,
              (unsigned long long)(entries * entry_size >> 20));
    return command_go_on;
}

// Drops the line end; a line longer than the buffer loses its tail, which only holds EPD operations.
bool read_line(FILE* f, char* line, int size) {
    if (!std::fgets(line, size, f)) return false;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') {
        line[--n] = 0;
    } else {
        int ch;
        while ((ch = std::fgetc(f)) != EOF && ch != '\n') {}
    }
    if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
    return true;
}

}  // namespace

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

CommandResult cmd_runeval(CommandArgs& a) {
    const char* name = a.take();
    FILE* f = std::fopen(name, "r");
    if (!f) {
        print_std("epd file not found!\n");
        return command_go_on;
    }
    if (pv_style == 1)
        print_std("\n\t\tNodes     Time      NPS      splits     bad\n\t\t=====     ====      ===      ======     ===\n");
    else
        print_std("******************************************\n");

    char line[max_line];
    char* words[max_words];
    char fen[max_line];
    int position = 0;
    while (read_line(f, line, sizeof line)) {
        if (tokenize(line, words) - 1 < 4) continue;   // blank lines and comments
        std::snprintf(fen, sizeof fen, "%s %s %s %s ", words[0], words[1], words[2], words[3]);
        ++position;
        if (!fen_is_valid(fen) || !set_fen(main_board, fen)) {
            print_std("Error (bad FEN): position %d: %s\n", position, fen);
            continue;
        }
        int sc = evaluate(main_board, eval_full);
        mirror_board(main_board);
        int sc1 = evaluate(main_board, eval_full);
        if (sc == sc1) {
            print_std("*%d* %d\n", position, sc);
        } else {
            print_std("*****WRONG RESULT*****\n");
            print_std("[ %s ] \nsc = %6d sc1 = %6d\n", fen, sc, sc1);
            print_std("**********************\n");
        }
    }
    new_game(main_board);
    std::fclose(f);
    return command_go_on;
}
