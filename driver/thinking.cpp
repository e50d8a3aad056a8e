// Thinking lines in the XBoard format: depth, score, centiseconds, nodes and the moves;
// in UCI mode the UCI info line instead.
#include "driver/thinking.h"

#include <cstdio>

#include "base/io.h"
#include "board/notation.h"
#include "driver/uci.h"
#include "search/print_pv.h"
#include "search/search_hooks.h"

void print_thinking(const ThinkingLine& t) {
    if (uci_mode) {
        print_uci_thinking(t);
        return;
    }
    print_log("[%d] ", t.fail_low);
    char line[max_ply * 16 + 64];
    int length = std::snprintf(line, 64, "%d %d %d %lld ", t.depth, display_score(t.score), t.time / 10,
                               (long long)t.nodes);
    for (int i = 0; i < t.pv_length; i++) {
        char text[16];
        move_to_long(t.pv[i], text);
        length += std::snprintf(line + length, sizeof line - length, " %s", text);
    }
    print_std("%s\n", line);
}

void print_progress(const ProgressLine& p) {
    if (uci_mode) print_uci_progress(p);
}
