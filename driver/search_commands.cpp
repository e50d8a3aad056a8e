// Search and table commands: clear_hash, ht, pvstyle, runsearch, bench.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "driver/bench.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/epd_file.h"
#include "driver/game_search.h"
#include "driver/state.h"
#include "hash/tt.h"
#include "search/clear_hash.h"
#include "search/searcher.h"

// "4MB", or "32KB" for a table below a megabyte.
void table_size_text(uint64_t bytes, char* text, size_t size) {
    if (bytes >= uint64_t(1) << 20) std::snprintf(text, size, "%lluMB", (unsigned long long)(bytes >> 20));
    else std::snprintf(text, size, "%lluKB", (unsigned long long)(bytes >> 10));
}

CommandResult cmd_clear_hash(CommandArgs&) {
    clear_hash();
    return command_go_on;
}

CommandResult cmd_ht(CommandArgs& a) {
    const char* word = a.take();
    int mb = word_to_int(word);
    if (mb < 0) {
        print_std("Error (bad size): ht %s\n", word);
        return command_go_on;
    }
    if (!set_tt_size(tt_buckets_for_mb(mb))) {
        char kept[32];
        table_size_text(tt_bytes(), kept, sizeof kept);
        print_std("Error (out of memory): ht %s, table kept at %s\n", word, kept);
        return command_go_on;
    }
    print_std("ht %lld X %d = %lldMB\n", (long long)(tt_bytes() / tt_bucket_bytes), tt_bucket_bytes,
              (long long)(tt_bytes() >> 20));
    return command_go_on;
}

CommandResult cmd_pvstyle(CommandArgs& a) {
    pv_style = a.take_int();
    return command_go_on;
}

// The depth only when a number follows: "bench" may be followed by another command.
CommandResult cmd_bench(CommandArgs& a) {
    const char* next = a.peek();
    const bool depth = next && next[0] >= '0' && next[0] <= '9';
    run_bench(depth ? a.take() : nullptr);
    return command_go_on;
}

// Searches every position of an EPD file under the current time control.
CommandResult cmd_runsearch(CommandArgs& a) {
    EpdFile epd;
    if (!epd_open(epd, a.take())) return command_go_on;
    while (epd_next(epd)) {
        clear_hash();
        copy_board(*main_searcher, main_board);
        run_search(game_request(*main_searcher, mode_think));
        if (pv_style != 1) print_std("********** %d ************\n", epd.number);
    }
    epd_close(epd);
    return command_go_on;
}
