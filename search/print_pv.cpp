// Thinking output: the line of a new best root move, or the lines of a search for
// several, handed to the request's hook.
#include "search/print_pv.h"

#include "base/io.h"
#include "board/mate_scores.h"
#include "search/cluster.h"
#include "hash/tt.h"
#include "search/root_record.h"
#include "search/stop.h"

namespace {

constexpr int display_mate = 10000;

ThinkingLine line_of(const Searcher& s, int depth, int score, int bound, const Move* pv, int length) {
    ThinkingLine t;
    t.depth = depth;
    t.seldepth = s.seldepth;
    t.score = score;
    t.bound = bound;
    t.nodes = s.nodes + cluster_other_nodes();
    t.tbhits = s.egbb_probes;
    t.table_plies = root_state.table_plies;
    t.time = ms_since(root_state.start_time);
    t.fail_low = root_state.fail_low.load();
    t.answer = answer_none;
    t.multipv = 0;
    t.pv_length = length < max_ply ? length : max_ply;
    for (int i = 0; i < t.pv_length; i++) t.pv[i] = pv[i];
    return t;
}

void hand_over(const Searcher& s, const SearchRequest& r, int score, int bound, ThinkingAnswer answer) {
    const SearchNode& root = s.stack[0];
    ThinkingLine t = line_of(s, root_state.depth, score, bound, root.pv, root.pv_length);
    t.answer = answer;
    if (r.lines > 1) t.multipv = 1;   // a move found without a search: one line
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

void print_lines(Searcher& s) {
    const RootSearch& rs = root_state;
    const SearchRequest& r = *rs.request;
    if (r.output != output_quiet && r.hooks.print_thinking)
        for (int k = 0; k < rs.lines_known; k++) {
            const PvLine& l = root_lines.line[k];
            ThinkingLine t = line_of(s, l.depth, l.score, l.bound, l.pv, l.pv_length);
            t.multipv = k + 1;
            if (k > 0) t.table_plies = 0;   // the root's table distance is line 1's
            r.hooks.print_thinking(t);
        }
    check_mate_limit(root_lines.line[0].score);
}
