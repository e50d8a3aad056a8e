// Thinking output: one line per new best root move in the XBoard format.
#include <cstdio>

#include "base/io.h"
#include "board/notation.h"
#include "driver/state.h"
#include "driver/time_control.h"
#include "search/search.h"

namespace {

constexpr int mate_display_bound = mate_score - win_ply * max_ply;   // 17440

}  // namespace

// Mate-distance scores on the +-10000 scale: a mate in n moves shows as 10000 - 2n.
int display_score(int score) {
    if (score > mate_display_bound) return 10000 - (mate_score - score) / win_ply;
    if (score < -mate_display_bound) return (score + mate_score) / win_ply - 10000;
    return score;
}

void print_pv(Searcher& s, int score) {
    if (pv_style == 1) return;
    print_log("[%d] ", root_fail_low.load());
    char line[64 * 16 + 64];
    int length = std::snprintf(line, 64, "%d %d %d %lld ", search_depth, display_score(score),
                               (get_time() - search_start_time) / 10, (long long)s.nodes);
    const SearchNode& root = s.stack[0];
    for (int i = 0; i < root.pv_length && i < max_ply; i++) {
        char text[16];
        move_to_long(root.pv[i], text);
        length += std::snprintf(line + length, sizeof line - length, " %s", text);
    }
    print_std("%s\n", line);
}
