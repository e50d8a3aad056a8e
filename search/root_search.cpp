// One pass of the root search: the first move with the full window, the others with a
// null window first, shared with the waiting threads once the first is searched.
#include "search/root_search.h"

#include "board/make_move.h"
#include "hash/tt.h"
#include "search/print_pv.h"
#include "search/progress.h"
#include "search/root_record.h"
#include "search/searcher.h"
#include "search/split.h"
#include "search/split_root.h"
#include "search/threads.h"

namespace {

// Runs the main search below the root in slot 0's worker loop.
void search_child(Searcher& s) {
    processors[0].searcher = &s;
    processors[0].state = processor_go;
    worker_loop(0);
}

// Root move b searched on s: past the first move a null window first and the full window
// when the value lands inside it; `full` goes to the full window at once (a move that
// failed high on a helper's null window). False when the search was aborted: the move
// is left made, the position is not used any more.
bool search_root_move(Searcher& s, int b, bool full) {
    SearchNode& root = s.stack[0];
    const Move m = root.moves[b];
    root.current_index = b;
    root.current_move = m;
    if (root_state.progress_due) print_current_move(m, b + 1);
    const int64_t before = s.nodes;
    const int first = root_state.line_index;
    make_root_move(s, b - first, m, root.depth, root.alpha);
    SearchNode& c = *s.current_node;
    const bool null_window = b > first && !full;
    if (!null_window) {
        c.alpha = -root.beta;
        c.node_type = pv_node;
    }
    search_child(s);
    if (search_control.stop) return false;
    if (null_window) {
        int v = -c.best_score;
        if (v > root.alpha && v < root.beta) {
            c.alpha = -root.beta;
            c.beta = -root.alpha;
            c.node_type = pv_node;
            c.search_state = state_null;
            search_child(s);
            if (search_control.stop) return false;
        }
    }
    pop_move(s);
    root_state.node_counts[b] += s.nodes - before;
    return true;
}

// Root move b's value v (with child its variation, nullptr for a fail high that has
// none): best move, window and thinking line. True when the pass ends there.
bool take_root_value(Searcher& s, int b, int v, const SearchNode* child) {
    SearchNode& root = s.stack[0];
    RootSearch& rs = root_state;
    if (!(b == rs.line_index || v > root.alpha)) return false;
    const Move m = root.moves[b];
    root.best_score = v;
    root.best_move = m;
    root.pv[0] = m;
    if (v < root.beta) {
        for (int i = 1; i < child->pv_length; i++) root.pv[i] = child->pv[i];
        root.pv_length = child->pv_length;
    } else {
        root.pv_length = 1;
        root.hash_flag = lower;
    }
    // With several lines they are printed together once the iteration has them all, and
    // only line 1's values steer the clock.
    const bool first_line = rs.line_index == 0;
    if (rs.lines == 1) print_pv(s, v, v <= root.alpha ? upper : v >= root.beta ? lower : exact);
    if (first_line && !rs.infinite && !pondering()) rs.score = v;
    if (first_line) rs.best_line_score = v;
    if (v <= root.alpha) {
        if (first_line) rs.fail_low = 2;
        return true;
    }
    if (v >= root.beta) {
        root.hash_flag = lower;
        return true;
    }
    root.alpha = v;
    root.hash_flag = exact;
    return false;
}

enum RootPass : int { pass_on, pass_ended, pass_aborted };

// Root move b searched by the main thread (see search_root_move) and its value taken.
RootPass main_thread_move(Searcher& s, int b, bool full) {
    if (!search_root_move(s, b, full)) return pass_aborted;
    if (take_root_value(s, b, -s.stack[1].best_score, &s.stack[1])) return pass_ended;
    set_root_alpha(s.stack[0].alpha);
    return pass_on;
}

// The root moves after the first, shared with the waiting threads. The main thread takes
// moves as they do, and searches again with the full window each move that failed high
// on a helper's null window, as one thread would have.
RootPass shared_root_moves(Searcher& s) {
    SearchNode& root = s.stack[0];
    open_root_share(s, root.alpha, root_state.line_index + 1, root_state.line_index);
    RootPass pass = pass_on;
    for (;;) {
        RootResult r;
        if (next_root_result(r)) {
            root.legal_moves++;
            add_counters(s, r.counters);
            root_state.node_counts[r.index] += r.counters.nodes;
            if (r.stopped) continue;
            if (r.score <= r.alpha) continue;   // failed low on its null window
            if (r.score < root.beta) {
                pass = main_thread_move(s, r.index, true);
            } else if (take_root_value(s, r.index, r.score, nullptr)) {
                pass = pass_ended;
            } else {
                set_root_alpha(root.alpha);
            }
            if (pass != pass_on) break;
            continue;
        }
        const int b = take_root_move();
        if (b >= 0) {
            root.legal_moves++;
            pass = main_thread_move(s, b, false);
            if (pass != pass_on) break;
            continue;
        }
        if (!root_helpers_busy() && !root_results_waiting()) break;
        wait_for_root_helpers();
        if (search_control.stop) {
            pass = pass_aborted;
            break;
        }
    }
    close_root_share(s, pass != pass_on);
    return pass;
}

}  // namespace

void root_search(Searcher& s, int first) {
    SearchNode& root = s.stack[0];
    root_state.line_index = first;
    root.best_score = -infinity_score;
    root.best_move = 0;
    root.hash_flag = upper;
    root.hash_move = 0;
    root.mate_threat = 0;
    root.legal_moves = 0;
    root.node_type = root.next_node_type = pv_node;
    root.eval_flags = eval_unsettled;
    root.extended = 0;
    root.reduction = 0;
    bool ended = false;
    for (int b = first; b < root.count; b++) {
        root.legal_moves++;
        if (!search_root_move(s, b, false)) return;
        if (take_root_value(s, b, -s.stack[1].best_score, &s.stack[1])) {
            ended = true;
            break;
        }
        if (b == first && n_processors.load(std::memory_order_relaxed) > 1 && root.count - first > 2) {
            const RootPass pass = shared_root_moves(s);
            if (pass == pass_aborted) return;
            ended = pass == pass_ended;
            break;
        }
    }
    if (!ended && root_state.lines == 1) print_pv(s, root.best_score, root.hash_flag);
    // A later line's value leaves out the better moves: it is no value of the root.
    if (first == 0) tt_store(s.player, s.hash_key, plies(root.depth), 0, root.hash_flag, root.best_score, root.best_move, 0);
}

