// Thinking output: the line of a new best root move, handed to the driver to print.
#include "base/io.h"
#include "search/cluster.h"
#include "search/search.h"
#include "search/search_hooks.h"

int32_t pv_style = 0;

namespace {

constexpr int mate_display_bound = mate_score - win_ply * max_ply;   // 17440

}  // namespace

// Mate-distance scores on the +-10000 scale: a mate in n moves shows as 10000 - 2n.
int display_score(int score) {
    if (score > mate_display_bound) return 10000 - (mate_score - score) / win_ply;
    if (score < -mate_display_bound) return (score + mate_score) / win_ply - 10000;
    return score;
}

void print_pv(Searcher& s, int score, int bound) {
    ThinkingLine t;
    t.depth = search_depth;
    t.seldepth = s.seldepth;
    t.score = score;
    t.bound = bound;
    t.nodes = s.nodes + cluster_other_nodes();
    t.time = ms_since(search_start_time);
    const SearchNode& root = s.stack[0];
    t.pv_length = root.pv_length < max_ply ? root.pv_length : max_ply;
    for (int i = 0; i < t.pv_length; i++) t.pv[i] = root.pv[i];
    print_thinking(t);
}
