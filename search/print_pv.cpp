// Thinking output: the line of a new best root move, handed to the request's hook.
#include "search/print_pv.h"

#include "base/io.h"
#include "search/root_record.h"
#include "search/stop.h"

namespace {

constexpr int mate_display_bound = mate_score - win_ply * max_ply;   // 17440

void hand_over(const Searcher& s, const SearchRequest& r, int score, int bound, ThinkingAnswer answer) {
    ThinkingLine t;
    t.depth = root_state.depth;
    t.seldepth = s.seldepth;
    t.score = score;
    t.bound = bound;
    t.nodes = s.nodes;
    t.time = ms_since(root_state.start_time);
    t.fail_low = root_state.fail_low.load();
    t.answer = answer;
    const SearchNode& root = s.stack[0];
    t.pv_length = root.pv_length < max_ply ? root.pv_length : max_ply;
    for (int i = 0; i < t.pv_length; i++) t.pv[i] = root.pv[i];
    r.hooks.print_thinking(t);
}

}  // namespace

// Mate-distance scores on the +-10000 scale: a mate in n moves shows as 10000 - 2n.
int display_score(int score) {
    if (score > mate_display_bound) return 10000 - (mate_score - score) / win_ply;
    if (score < -mate_display_bound) return (score + mate_score) / win_ply - 10000;
    return score;
}

void print_pv(Searcher& s, int score, int bound, ThinkingAnswer answer) {
    const SearchRequest& r = *root_state.request;
    if (r.output != output_quiet && r.hooks.print_thinking) hand_over(s, r, score, bound, answer);
    check_mate_limit(score);
}
