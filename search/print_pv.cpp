// Thinking output: the line of a new best root move, handed to the request's hook.
#include "search/print_pv.h"

#include "base/io.h"
#include "board/mate_scores.h"
#include "search/cluster.h"
#include "search/root_record.h"
#include "search/stop.h"

namespace {

constexpr int display_mate = 10000;

void hand_over(const Searcher& s, const SearchRequest& r, int score, int bound, ThinkingAnswer answer) {
    ThinkingLine t;
    t.depth = root_state.depth;
    t.seldepth = s.seldepth;
    t.score = score;
    t.bound = bound;
    t.nodes = s.nodes + cluster_other_nodes();
    t.tbhits = s.egbb_probes;
    t.table_plies = root_state.table_plies;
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
    if (score > mate_bound) return display_mate - plies_to_mate(score);
    if (score < -mate_bound) return plies_to_mated(score) - display_mate;
    return score;
}

void print_pv(Searcher& s, int score, int bound, ThinkingAnswer answer) {
    const SearchRequest& r = *root_state.request;
    if (r.output != output_quiet && r.hooks.print_thinking) hand_over(s, r, score, bound, answer);
    check_mate_limit(score);
}
