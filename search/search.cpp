// Main search: alpha-beta with principal-variation windows, table, null move, internal
// iterative deepening, extensions, pruning and late-move reductions. Not recursive:
// every node keeps its progress in its SearchNode, the loop below walks the node stack
// one step at a time, so the search can stop anywhere and be resumed on another thread.
#include <algorithm>
#include <atomic>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/mate_scores.h"
#include "eval/eval.h"
#include "hash/tt.h"
#include "search/cluster.h"
#include "search/picker.h"
#include "search/poll.h"
#include "search/qsearch.h"
#include "search/root_record.h"
#include "search/search.h"
#include "search/split.h"
#include "search/strength.h"

namespace {

// Null move: the child's depth is the node's less null_reduction (null_reduction_deep
// from null_deep_from on), less null_extra_step more for each null_eval_step the static
// evaluation lies above beta, at most null_extra_steps of them. A side with more piece
// material than double_null_material never makes two null moves in a row.
constexpr int null_deep_from = 5 * unit_depth;
constexpr int null_reduction = 3 * unit_depth;
constexpr int null_reduction_deep = 4 * unit_depth;
constexpr int null_eval_step = 32;
constexpr int null_extra_step = unit_depth / 2;
constexpr int null_extra_steps = 3;
constexpr int double_null_material = 9;

// Internal iterative deepening without a table move: at PV nodes from iid_pv_depth on, a
// pass iid_pv_less shallower; elsewhere from iid_depth on, at half the depth.
constexpr int iid_pv_depth = 4 * unit_depth;
constexpr int iid_depth = 8 * unit_depth;
constexpr int iid_pv_less = 2 * unit_depth;

// Quiet checks searched by the quiescence search below a PV node and below the others.
constexpr int qcheck_depth_pv = 2 * unit_depth;
constexpr int qcheck_depth = unit_depth;

// Move-count pruning: at a non-PV node of at most count_prune_plies, quiet moves from
// the count_prune_moves-th on. Futility pruning: up to futility_plies, a quiet move whose
// estimate plus the margin stays below alpha; the margin is futility_per_ply a ply less
// futility_per_move a move tried, at least a quarter of the first.
constexpr int count_prune_plies = 3;
constexpr int count_prune_moves = 24;
constexpr int futility_plies = 7;
constexpr int futility_per_ply = 125;
constexpr int futility_per_move = 10;

// A passed-pawn push extends a non-PV node from this depth on.
constexpr int pawn_push_extension_plies = 6;

// Late-move reductions of quiet moves that do not extend, with a child deeper than one
// ply: from the reduce_from_move_pv-th move at PV nodes, the reduce_from_move-th
// elsewhere, one ply. A second ply at PV nodes from reduce_more_pv on; elsewhere from
// reduce_more on (with a child of at least reduce_deep_child), a third from
// reduce_third, a fourth from reduce_fourth, all while the child keeps reduce_deep_child;
// a shallower child loses its second ply only past reduce_shallow_past.
constexpr int reduce_from_move_pv = 8;
constexpr int reduce_from_move = 2;
constexpr int reduce_more_pv = 28;
constexpr int reduce_more = 8;
constexpr int reduce_third = 24;
constexpr int reduce_fourth = 32;
constexpr int reduce_shallow_past = 16;
constexpr int reduce_deep_child = 4 * unit_depth;

enum Step : int { step_enter, step_reenter, step_dispatch, step_null, step_iid, step_moves, step_child, step_resume,
                  step_end_iid, step_finish, step_done, step_switch };

inline void store(Searcher& s, const SearchNode& n) {
    tt_store(s.player, s.hash_key, plies(n.depth), s.ply, n.hash_flag, n.best_score, n.best_move, n.mate_threat);
}

// A node in state_null has its null move to try (at the dispatch) or under way (when its
// child returns).
inline bool null_move_step(const SearchNode& n) { return n.search_state == state_null; }

constexpr int next_types[3] = {pv_node, all_node, cut_node};   // by NodeType
inline int next_type(int type) { return next_types[type]; }

// Node entry: counters, the exits that need no search, input poll, table and bitbases.
// `reuse`: entered again with nothing searched since its own table probe (null move and
// IID skipped), so the entry it read is unchanged and what it took from it still stands.
Step node_entry(Searcher& s, bool reuse) {
    SearchNode& n = *s.current_node;
    if (n.depth <= 0) {
        n.qcheck_depth = n.node_type == pv_node ? qcheck_depth_pv : qcheck_depth;
        qsearch(s);
        return step_finish;
    }
    s.nodes++;
    cluster_node();
    if (s.ply > s.seldepth) s.seldepth = s.ply;
    // Entered again after skipping the null move or IID: same position and history, so
    // the draw test gives the same answer and the hash move found before stays valid.
    const bool again = n.search_state == state_iid_check || n.search_state == state_after_iid;
    const Move validated = again ? n.hash_move : 0;
    const int threat = n.mate_threat;
    n.stage = picker_new;
    n.hash_flag = upper;
    n.pv_length = s.ply;
    n.legal_moves = 0;
    n.hash_move = 0;
    n.best_score = -infinity_score;
    n.best_move = 0;
    n.mate_threat = 0;
    n.eval_flags = eval_unsettled;
    n.next_node_type = next_type(n.node_type);
    if (n.alpha > mate_ceiling(s.ply)) {
        n.best_score = n.alpha;
        return step_finish;
    }
    if (!again && is_draw(s)) {
        n.best_score = 0;
        return step_finish;
    }
    if (s.ply >= max_ply - 1) {
        n.best_score = search_evaluate(s, eval_full);
        return step_finish;
    }
    if (s.poll_nodes < uint64_t(s.nodes) && s.processor_id == 0) {
        if (search_control.stop.load(std::memory_order_relaxed)) return step_finish;
        poll_search(s);
        if (search_control.stop.load(std::memory_order_relaxed)) return step_finish;
    }
    if (reuse) {
        n.hash_move = validated;
        n.mate_threat = threat;
    } else {
        TtResult t;
        n.hash_result = tt_probe(s.player, s.hash_key, plies(n.depth), s.ply, n.alpha, n.beta, &t);
        if (n.hash_result != no_entry) {
            n.hash_move = t.move;
            n.hash_score = t.score;
            n.hash_depth = t.depth;
            n.mate_threat |= t.mate_threat;
        }
        if (n.hash_move && n.hash_move != validated && !is_valid_move(s, n.hash_move)) n.hash_move = 0;
    }
    if (n.node_type != pv_node && probe_cuts_off(n.hash_result)) {
        if (n.hash_move) {
            n.pv[s.ply] = n.hash_move;
            n.pv_length = s.ply + 1;
        }
        n.best_move = n.hash_move;
        n.best_score = n.hash_score;
        return step_finish;
    }
    int probe_score;
    if (probe_below_root(s, &probe_score)) {
        n.best_score = probe_score;
        return step_finish;
    }
    return step_dispatch;
}

// In state_iid_check only a node entry leads here, straight after the table probe.
Step dispatch(Searcher& s) {
    SearchNode& n = *s.current_node;
    if (n.search_state == state_iid_check) return step_iid;
    if (n.search_state == state_after_iid) {
        n.search_state = state_moves;
        return step_moves;
    }
    return null_move_step(n) ? step_null : step_moves;
}

// Null move: let the opponent move twice; if even that fails high, so does this node.
Step null_move(Searcher& s) {
    SearchNode& n = *s.current_node;
    int e = 0;
    if (in_check(s) || n.hash_result == avoid_null || n.depth < 2 * unit_depth || n.node_type == pv_node ||
        s.piece_material[s.player] == 0 || (e = search_evaluate(s, eval_full)) < n.beta) {
        n.search_state = state_iid_check;
        return step_reenter;
    }
    push_null(s);
    SearchNode& c = *s.current_node;
    c.extended = 0;
    c.reduction = 0;
    c.alpha = -n.beta;
    c.beta = 1 - n.beta;
    c.node_type = n.next_node_type;
    c.depth = n.depth > null_deep_from ? n.depth - null_reduction_deep : n.depth - null_reduction;
    c.depth -= null_extra_step * std::min((e - n.beta) / null_eval_step, null_extra_steps);
    // Two null moves in a row only for a side without much material, never three.
    if (s.piece_material[s.player] > double_null_material)
        c.search_state = state_moves;
    else if (s.ply >= 2 && s.stack[s.ply - 2].search_state == state_null)
        c.search_state = state_moves;
    else
        c.search_state = state_null;
    if (c.depth > 0) tt_prefetch(s.player, s.hash_key);
    return step_enter;
}

Step iid_check(Searcher& s, bool fresh);

Step null_move_result(Searcher& s) {
    SearchNode& c = *s.current_node;
    pop_null(s);
    SearchNode& n = *s.current_node;
    int v = -c.best_score;
    if (v >= n.beta) {
        n.best_score = v;
        n.best_move = 0;
        n.hash_flag = lower;
        store(s, n);
        return step_finish;
    }
    if (v == mated_at(s.ply + 2)) n.mate_threat = 1;   // the null move's reply mates
    n.search_state = state_iid_check;
    return iid_check(s, false);   // the null search may have replaced this node's entry
}

// Internal iterative deepening: without a table move, a shallower pass finds one.
Step iid_check(Searcher& s, bool fresh) {
    SearchNode& n = *s.current_node;
    if (n.hash_move == 0 && ((n.node_type == pv_node && n.depth >= iid_pv_depth) || n.depth >= iid_depth)) {
        n.saved_alpha = n.alpha;
        n.saved_beta = n.beta;
        n.saved_depth = n.depth;
        n.depth = n.node_type == pv_node ? n.depth - iid_pv_less : n.depth / 2;
        n.search_state = state_iid;
        return step_moves;
    }
    n.search_state = state_after_iid;
    return fresh ? step_reenter : step_enter;
}

Step end_iid(Searcher& s) {
    SearchNode& n = *s.current_node;
    n.hash_move = n.best_move;
    n.hash_score = n.best_score;
    n.hash_result = cutoff_with(n.hash_flag);   // the pass's result, as a probe would give it
    n.hash_depth = n.depth;
    n.search_state = state_after_iid;
    n.alpha = n.saved_alpha;
    n.beta = n.saved_beta;
    n.depth = n.saved_depth;
    n.stage = picker_new;
    n.hash_flag = upper;
    n.legal_moves = 0;
    n.best_score = -infinity_score;
    n.best_move = 0;
    n.pv_length = s.ply;
    return step_dispatch;
}

// A split copy's node at its split ply only finishes: the owner ends the IID pass (or
// finishes the node) once every copy has merged, so the copy's result reaches it intact.
inline Step after_moves(const Searcher& s, const SearchNode& n) {
    if (s.parent && s.ply == s.split_ply) return step_finish;
    return n.search_state == state_iid ? step_end_iid : step_finish;
}

// Move-count pruning of the child set-up, decided before the move is made: at a shallow
// non-PV node in its quiet-move stage a late move is dropped unless it gives check or the
// node is under mate threat. Whether a plain move checks is known from the
// board before it, so such a move is never made and taken back.
inline bool pruned_by_count(const Searcher& s, const SearchNode& n, Move m) {
    if (n.legal_moves < count_prune_moves || n.node_type == pv_node || n.stage != picking_quiets ||
        plies(n.depth) > count_prune_plies ||
        n.mate_threat || (m & capture_or_special))
        return false;
    UndoRecord r;
    make_detail::plain_checks(s, r, move_from(m), move_to(m), move_piece(m), s.player, king_square(s, s.opponent),
                              s.occupied);
    return r.checks == 0;
}

// Move loop: the next move from the picker (or from the split node), made on the board.
Step move_loop(Searcher& s) {
    SearchNode& n = *s.current_node;
    const bool split_copy = s.parent && s.ply == s.split_ply;
    Move m;
    if (split_copy) {
        m = next_split_move(s) ? n.current_move : 0;
    } else {
        m = next_move(s);
        if (m) n.legal_moves++;
    }
    if (!m) {
        if (split_copy) return step_finish;   // whoever resumes the split node stores it
        if (n.legal_moves == 0) {
            n.best_score = in_check(s) ? mated_at(s.ply) : 0;
            n.hash_flag = exact;
        }
        store(s, n);
        return after_moves(s, n);
    }
    if (pruned_by_count(s, n, m)) return step_moves;
    push_move(s, m);
    return step_child;
}

// Extensions of the move just made: whether it extends (a move that does is neither
// pruned nor reduced; *extended) and by how many eighths of a ply (at most one ply is used).
inline int extension(const Searcher& s, const SearchNode& n, Move m, int d, bool checks, bool* extended) {
    bool ext = false;
    int x = 0;
    if (n.node_type == pv_node) {
        // The move that led to the parent: its check and its capture.
        const UndoRecord& before = s.hply >= 2 ? s.history[s.hply - 2] : s.setup_record;
        const Move p = s.hply >= 2 ? before.move : 0;
        if (checks) {
            ext = true;
            x = unit_depth;
        }
        if (n.count == 1 && before.checks != 0) {
            ext = true;
            x += unit_depth;
        }
        if (pawn_push_class(s, m)) {
            ext = true;
            x += unit_depth;
        }
        if (move_is_capture(m) && p && move_is_capture(p) && move_to(p) == move_to(m) &&
            piece_value[move_captured(m)] == piece_value[move_captured(p)] && n.scores[n.current_index - 1] > 0) {
            ext = true;
            x += unit_depth;
        }
    } else {
        if (checks) ext = true;
        if (d >= pawn_push_extension_plies && pawn_push_class(s, m)) ext = true;
    }
    if (n.mate_threat) ext = true;
    if (move_is_capture(m) && piece_type[move_captured(m)] != pawn && s.piece_material[0] + s.piece_material[1] == 0) {
        ext = true;
        x += unit_depth;
    }
    *extended = ext;
    return x;
}

// Move-count and futility pruning of a quiet move at a shallow non-PV node: true when the
// move is taken back unsearched (a futile one still counts as the best when its estimate is).
// Kept out of line: inlined, it tips the inliner into taking resume out of the step loop,
// which costs the whole search more than the call (the noise test made it big enough).
[[gnu::noinline]] bool pruned(Searcher& s, SearchNode& n, SearchNode& c, Move m, int d, int count) {
    if (d <= count_prune_plies && count >= count_prune_moves) {
        pop_move(s);
        return true;
    }
    // d >= 0 here
    int margin = std::max(futility_per_ply * d - futility_per_move * count, (futility_per_ply * d) >> 2);
    c.eval_flags = eval_unsettled;
    int e = -search_evaluate(s, eval_estimate);
    if (margin + e < n.alpha) {
        pop_move(s);
        if (e > n.best_score) {
            n.best_score = e;
            n.best_move = m;
        }
        return true;
    }
    return false;
}

// Late-move reductions of a late quiet move, by how late it comes and how deep the child is.
inline void reduce(SearchNode& c, const SearchNode& n, int count) {
    c.depth -= unit_depth;
    c.reduction = 1;
    if (n.node_type == pv_node) {
        if (count >= reduce_more_pv && c.depth >= reduce_deep_child) {
            c.depth -= unit_depth;
            c.reduction++;
        }
    } else if (count >= reduce_more) {
        if (c.depth >= reduce_deep_child) {
            c.depth -= unit_depth;
            c.reduction++;
            if (count >= reduce_third && c.depth >= reduce_deep_child) {
                c.depth -= unit_depth;
                c.reduction++;
            }
            if (count >= reduce_fourth && c.depth >= reduce_deep_child) {
                c.depth -= unit_depth;
                c.reduction++;
            }
        } else if (count > reduce_shallow_past && c.depth > unit_depth) {
            c.depth -= unit_depth;
            c.reduction++;
        }
    }
}

// The child's window and node type: a null window for the later moves of a PV node.
// Then the loads the child makes first. A prefetch that misses stalls about as long as
// the load, so only what the child is sure to read: the table when it is searched here,
// the evaluation cache when it goes to the quiescence search (its stand pat) or may try
// a null move (the futility estimate above never reads the cache).
inline void open_child(Searcher& s, SearchNode& c, const SearchNode& n, int count, bool checks) {
    if (n.node_type == pv_node && count > 1) {
        c.alpha = -n.alpha - 1;
        c.beta = -n.alpha;
        c.node_type = cut_node;
    } else {
        c.alpha = -n.beta;
        c.beta = -n.alpha;
        c.node_type = n.next_node_type;
    }
    c.search_state = state_null;
    if (c.depth > 0) {
        tt_prefetch(s.player, s.hash_key);
        if (c.depth >= 2 * unit_depth && c.node_type != pv_node && !checks) prefetch_eval_cache(s);
    } else {
        prefetch_eval_cache(s);
    }
}

// Child set-up: extensions, then for a quiet move that does not extend pruning and
// reductions, then the child's window.
[[gnu::always_inline]] inline Step child_setup(Searcher& s) {
    SearchNode& c = *s.current_node;
    SearchNode& n = *(s.current_node - 1);
    const Move m = n.current_move;
    const int d = plies(n.depth);
    const int count = n.legal_moves;
    const bool checks = s.history[s.hply - 1].checks != 0;
    const bool quiet_stage = n.stage == picking_quiets;

    c.depth = n.depth - unit_depth;
    c.reduction = 0;
    bool extended;
    const int x = extension(s, n, m, d, checks, &extended);
    c.extended = extended;
    c.depth += std::min(x, unit_depth);
    if (d <= futility_plies && !extended && quiet_stage && n.node_type != pv_node && pruned(s, n, c, m, d, count))
        return step_moves;
    const int threshold = n.node_type == pv_node ? reduce_from_move_pv : reduce_from_move;
    if (c.depth > unit_depth && !extended && quiet_stage && count >= threshold) reduce(c, n, count);
    open_child(s, c, n, count, checks);
    return step_enter;
}

inline Step search_again(SearchNode& c, const SearchNode& n) {
    c.alpha = -n.beta;
    c.beta = -n.alpha;
    c.node_type = n.next_node_type;
    c.search_state = state_null;
    return step_enter;
}

// Back in the parent: re-searches, then bounds, history, killers, table, split.
Step resume(Searcher& s) {
    SearchNode& c = *s.current_node;
    SearchNode& n = *(s.current_node - 1);
    if (null_move_step(n)) return null_move_result(s);
    const int v = -c.best_score;
    if (n.node_type == pv_node && c.node_type == cut_node && v > n.alpha && v < n.beta) return search_again(c, n);
    if (c.reduction > 0 && v >= n.beta) {
        c.depth += unit_depth * c.reduction;
        c.reduction = 0;
        return search_again(c, n);
    }
    pop_move(s);
    const Move m = n.current_move;
    if (v > n.best_score) {
        n.best_score = v;
        n.best_move = m;
    }
    if (v > n.alpha) {
        if (v >= n.beta) {
            n.hash_flag = lower;
            if (!move_is_capture(m) && !move_is_promotion(m)) {
                add_history(s.player, m, plies(n.depth));
                if (m != n.killer[0]) {
                    n.killer[1] = n.killer[0];
                    n.killer[0] = m;
                }
            }
            if (s.parent && s.ply == s.split_ply) signal_cutoff(s);
            store(s, n);
            return after_moves(s, n);
        }
        n.alpha = v;
        n.hash_flag = exact;
        n.pv[s.ply] = m;
        for (int i = s.ply + 1; i < c.pv_length; i++) n.pv[i] = c.pv[i];
        n.pv_length = c.pv_length;
    }
    if (check_split(s)) return step_switch;
    return step_dispatch;
}

// The split node after its last copy merged: its result goes to the table and the node
// goes on as after its move loop. A split point stopped from outside (a cutoff further
// up, or the search ending) is incomplete: nothing is stored and the owner unwinds too.
Step split_done(Searcher& s) {
    SearchNode& n = *s.current_node;
    if (s.stop.load(std::memory_order_relaxed) || search_control.stop.load(std::memory_order_relaxed)) return step_finish;
    store(s, n);
    return n.search_state == state_iid ? step_end_iid : step_finish;
}

// A finished node hands its result to the parent unless this Searcher's work is over.
Step finish(Searcher& s) {
    if (s.ply == s.split_ply || s.stop.load(std::memory_order_relaxed) ||
        search_control.stop.load(std::memory_order_relaxed))
        return step_done;
    return step_resume;
}

// The loop; returns step_done when the work is over, step_switch after a split.
Step run(Searcher& s, Step step) {
    for (;;) {
        switch (step) {
            case step_enter:
            case step_reenter: step = node_entry(s, step == step_reenter); break;
            case step_dispatch: step = dispatch(s); break;
            case step_null: step = null_move(s); break;
            case step_iid: step = iid_check(s, true); break;
            case step_moves: step = move_loop(s); break;
            case step_child: step = child_setup(s); break;
            case step_resume: step = resume(s); break;
            case step_end_iid: step = end_iid(s); break;
            case step_finish: step = finish(s); break;
            case step_done:
            case step_switch: return step;
        }
    }
}

}  // namespace

bool search_node(Searcher& s, SearchEntry from) {
    const Step first = from == entry_node ? step_enter : from == entry_dispatch ? step_dispatch : split_done(s);
    return run(s, first) == step_done;
}
