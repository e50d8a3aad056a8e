// Quiescence search: captures, promotions and (near the start) quiet checks, with the
// static evaluation as stand-pat score. Walks the node stack in a loop of its own and
// returns when the node it was called on is finished, or at once when the search stops
// (its result is then not used).
#include <atomic>
#include <cstdint>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/mate_scores.h"
#include "board/movegen.h"
#include "board/see.h"
#include "eval/eval.h"
#include "search/cluster.h"
#include "search/capture_order.h"
#include "search/picker.h"
#include "search/poll.h"
#include "search/qsearch.h"
#include "search/root_record.h"
#include "search/strength.h"

// Picker stages of a quiescence node (its q_stage): a node in check only searches
// evasions, the others captures, then (near the start) quiet checks.
enum QStage : int32_t { q_entered = 0, q_captures = 2, q_checks = 3, q_done = 4, q_evasions = 5, q_evading = 6 };

namespace {

// One call's nodes: with a board full of queens a single capture tree can hold billions
// of nodes. Past the budget no node takes another move; the scores so far stand. Far
// above the calls of ordinary positions (a few thousand at most), so they never meet it.
constexpr int64_t qsearch_node_budget = 16384;

inline bool q_in_check(QStage stage) { return stage >= q_evasions; }   // evasions generated or to come

// The scoring loops note the first of the highest scores on the way and put it in
// front, so the first pick needs no pass of its own.
inline void first_in_front(SearchNode& n, int from, int at) {
    if (at != from) swap_entries(n, from, at);
    n.sorted_end = from + 1;
}

void score_evasions(Searcher& s, SearchNode& n, int from) {
    int32_t top = INT32_MIN;
    int at = from;
    for (int i = from, end = n.count; i < end; i++) {
        Move m = n.moves[i];
        int32_t v;
        if (move_is_capture(m) || move_is_promotion(m)) {
            v = see(s, m);
            if (v < 0) v -= below_exchanges;
        } else {
            v = history_score(s.player, m) - below_exchanges;
        }
        n.scores[i] = v;
        if (v > top) {
            top = v;
            at = i;
        }
    }
    first_in_front(n, from, at);
}

void score_captures(SearchNode& n, int from) {
    int32_t top = INT32_MIN;
    int at = from;
    for (int i = from, end = n.count; i < end; i++) {
        const int32_t v = capture_order(n.moves[i]);
        n.scores[i] = v;
        if (v > top) {
            top = v;
            at = i;
        }
    }
    first_in_front(n, from, at);
}

// Generates the node's next stage; false when none is left.
bool q_next_stage(Searcher& s, SearchNode& n) {
    const int first = n.count;
    switch (n.q_stage) {
        case q_captures:
            gen_captures(s);
            score_captures(n, first);
            n.q_stage = q_checks;
            return true;
        case q_checks:
            if (n.qcheck_depth <= 0) return false;
            gen_checks(s);
            n.sorted_end = n.count;
            n.q_stage = q_done;
            return true;
        case q_evasions:
            gen_evasions(s);
            score_evasions(s, n, first);
            n.q_stage = q_evading;
            return true;
        default:
            return false;
    }
}

// Next move of a quiescence node, 0 when none is left.
Move q_next_move(Searcher& s, SearchNode& n) {
    for (;;) {
        const int i = n.current_index;
        if (i >= n.count) {
            if (!q_next_stage(s, n)) return 0;
            continue;
        }
        if (i >= n.sorted_end) select_best(n, i, n.count);
        const Move m = n.moves[i];
        n.current_index = i + 1;
        if (n.q_stage == q_evading) return m;
        if (is_illegal(s, m)) continue;
        // Capture list (q_stage already moved on to q_checks): winning-looking captures
        // go through unchecked; everything else must not lose material.
        if (n.q_stage == q_checks && see_value[move_captured(m)] >= see_value[move_piece(m)]) return m;
        if (see(s, m) >= 0) return m;
    }
}

enum QStep : int { q_enter, q_next, q_finish, q_stopped };

// Node entry: the exits that need no move, then the stand-pat score (noisy: with the
// strength level's noise).
template <bool noisy>
QStep q_node_entry(Searcher& s, SearchNode& n) {
    s.nodes++;
    s.qnodes++;
    cluster_node();
    if (s.ply > s.seldepth) s.seldepth = s.ply;
    // Its nodes count toward the poll as the main search's do, so that the root ordering,
    // all quiescence search, reads input too. Only slot 0's poll stops a search; the
    // other threads finish their call (its node budget bounds it) and stop after it.
    if (s.poll_nodes < uint64_t(s.nodes) && s.processor_id == 0) {
        if (!search_control.stop.load(std::memory_order_relaxed)) poll_search(s);
        if (search_control.stop.load(std::memory_order_relaxed)) return q_stopped;
    }
    n.q_stage = q_entered;
    n.pv_length = s.ply;
    n.best_score = -infinity_score;
    n.best_move = 0;
    n.legal_moves = 0;
    n.eval_flags = eval_unsettled;
    if (n.alpha > mate_ceiling(s.ply)) {
        n.best_score = n.alpha;
        return q_finish;
    }
    if (is_draw(s)) {
        n.best_score = 0;
        return q_finish;
    }
    if (s.ply >= max_ply - 1) {
        n.best_score = search_evaluate<noisy>(s, eval_full);
        return q_finish;
    }
    int probe_score;
    if (probe_below_root(s, &probe_score)) {
        n.best_score = probe_score;
        return q_finish;
    }
    if (in_check(s)) {
        n.q_stage = q_evasions;
    } else {
        int v = search_evaluate<noisy>(s, n.alpha + 1 == n.beta ? eval_lazy : eval_full);
        n.best_score = v;
        if (v > n.alpha) {
            if (v >= n.beta) return q_finish;
            n.alpha = v;
        }
        n.q_stage = q_captures;
    }
    n.count = 0;
    n.current_index = 0;
    return q_next;
}

// Make the next move and set up its child, or score a node without moves. This step and
// q_resume are forced inline: with two instances of the loop the inliner would call them.
[[gnu::always_inline]] inline QStep q_next_child(Searcher& s, SearchNode& n) {
    Move m = q_next_move(s, n);
    if (!m) {
        if (q_in_check(n.q_stage) && n.legal_moves == 0) n.best_score = mated_at(s.ply);
        return q_finish;
    }
    n.legal_moves++;
    n.current_move = m;
    push_move(s, m);
    prefetch_eval_cache(s);
    SearchNode& c = *s.current_node;
    c.alpha = -n.beta;
    c.beta = -n.alpha;
    c.depth = n.depth - unit_depth;
    c.qcheck_depth = n.qcheck_depth - unit_depth;
    return q_enter;
}

// Out of budget: the node keeps its score so far; one in check that has tried no
// evasion yet takes the static evaluation, not a mate score.
QStep q_cut(Searcher& s, SearchNode& n) {
    if (n.best_score == -infinity_score) n.best_score = evaluate(s, eval_full);
    return q_finish;
}

// Back in the parent after a child: take its score, maybe cut off.
[[gnu::always_inline]] inline QStep q_resume(Searcher& s) {
    SearchNode& c = *s.current_node;
    pop_move(s);
    SearchNode& n = *s.current_node;
    int v = -c.best_score;
    if (v <= n.best_score) return q_next;
    n.best_score = v;
    n.best_move = n.current_move;
    if (v <= n.alpha) return q_next;
    if (v >= n.beta) return q_finish;
    n.alpha = v;
    n.pv[s.ply] = n.current_move;
    for (int i = s.ply + 1; i < c.pv_length; i++) n.pv[i] = c.pv[i];
    n.pv_length = c.pv_length;
    return q_next;
}

template <bool noisy>
void qsearch_loop(Searcher& s) {
    const int top = s.ply;
    const int64_t budget_end = s.nodes + qsearch_node_budget;
    QStep step = q_enter;
    for (;;) {
        switch (step) {
            case q_enter: step = q_node_entry<noisy>(s, *s.current_node); break;
            case q_next:
                step = s.nodes < budget_end ? q_next_child(s, *s.current_node) : q_cut(s, *s.current_node);
                break;
            case q_finish:
                if (s.ply == top) return;
                step = q_resume(s);
                break;
            case q_stopped:
                // The caller sees the stop and uses nothing of this call.
                while (s.ply > top) pop_move(s);
                return;
        }
    }
}

}  // namespace

void qsearch(Searcher& s) {
    // Read once a call (it only changes between searches): no test per evaluation.
    if (eval_noise.load(std::memory_order_relaxed)) [[unlikely]]
        qsearch_loop<true>(s);
    else
        qsearch_loop<false>(s);
}
