// Thinking output: the line of a new best root move, handed to the driver to print.
#include "base/io.h"
#include "board/mate_scores.h"
#include "search/search.h"
#include "search/search_hooks.h"

int32_t pv_style = 0;

namespace {

constexpr int display_mate = 10000;

}  // namespace

// Mate-distance scores on the +-10000 scale: a mate in n moves shows as 10000 - 2n.
int display_score(int score) {
    if (score > mate_bound) return display_mate - plies_to_mate(score);
    if (score < -mate_bound) return plies_to_mated(score) - display_mate;
    return score;
}

void print_pv(Searcher& s, int score, int bound, bool answer) {
    ThinkingLine t;
    t.answer = answer;
    t.depth = search_depth;
    t.seldepth = s.seldepth;
    t.score = score;
    t.bound = bound;
    t.nodes = s.nodes;
    t.time = ms_since(search_start_time);
    const SearchNode& root = s.stack[0];
    t.pv_length = root.pv_length < max_ply ? root.pv_length : max_ply;
    for (int i = 0; i < t.pv_length; i++) t.pv[i] = root.pv[i];
    print_thinking(t);
}
