// Iterative deepening for several best lines: each iteration's passes, one a line, and
// the lines kept, ordered and printed between iterations.
#include "search/iterate_lines.h"

#include <utility>

#include "base/io.h"
#include "hash/tt.h"
#include "search/iteration.h"
#include "search/poll.h"
#include "search/print_pv.h"
#include "search/progress.h"
#include "search/root_record.h"
#include "search/root_search.h"
#include "search/stop.h"
#include "search/time_control.h"

namespace {

// The lines after the first move more between iterations than line 1 does: their
// window after an exact value is this wide on each side (line 1's is the narrow one).
constexpr int later_line_window = 25;

void set_line(PvLine& l, int score, int depth, const Move* pv, int length, int bound = exact) {
    if (length > max_ply) length = max_ply;
    l.move = pv[0];
    l.score = score;
    l.bound = bound;
    l.depth = depth;
    l.pv_length = length;
    for (int i = 0; i < length; i++) l.pv[i] = pv[i];
}

// The root entry of move m (at k or after it) goes to index k.
void bring_to(SearchNode& root, int k, Move m) {
    for (int i = k; i < root.count; i++)
        if (root.moves[i] == m) {
            swap_root(root, k, i);
            return;
        }
}

// The lines by score, best first (equal scores keep their order), their root entries
// and windows with them; the other moves by the nodes spent below them, as with one line.
void order_lines(SearchNode& root, int n, Window* windows) {
    RootSearch& rs = root_state;
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && root_lines.line[j].score > root_lines.line[j - 1].score; j--) {
            std::swap(root_lines.line[j], root_lines.line[j - 1]);
            std::swap(windows[j], windows[j - 1]);
            swap_root(root, j, j - 1);
        }
    for (int i = n; i < root.count; i++)
        for (int j = i + 1; j < root.count; j++)
            if (rs.node_counts[i] < rs.node_counts[j]) swap_root(root, i, j);
}

// A stop after `done` lines of the iteration (line 1 counted when its pass had taken a
// value): those lines first, then the lines of the last whole iteration that are not
// among them; printed once more, so that the interface shows the move the search answers.
void lines_of_stopped_iteration(Searcher& s, int done) {
    RootSearch& rs = root_state;
    if (done == 0) return;
    int n = done;
    for (int i = 0; i < rs.lines_known && n < rs.lines; i++) {
        bool taken = false;
        for (int j = 0; j < done; j++) taken = taken || root_lines.iteration[j].move == root_lines.line[i].move;
        if (!taken) root_lines.iteration[n++] = root_lines.line[i];
    }
    for (int i = 0; i < n; i++) root_lines.line[i] = root_lines.iteration[i];
    rs.lines_known = n;
    print_lines(s);
}

// Line k of this iteration, searched again in a wider window until its value is exact.
// False when the search was stopped.
bool search_line(Searcher& s, int k, Window& w, int previous_score, int* value) {
    SearchNode& root = s.stack[0];
    RootSearch& rs = root_state;
    for (;;) {
        root.alpha = w.alpha;
        root.beta = w.beta;
        root_search(s, k);
        if (search_control.stop) {
            int done = k;
            if (k == 0 && root.best_move)
                set_line(root_lines.iteration[done++], root.best_score, rs.depth, root.pv, root.pv_length, root.hash_flag);
            lines_of_stopped_iteration(s, done);
            return false;
        }
        const int v = root.best_score;
        if (k == 0 && rs.fail_low && v > w.alpha) {
            // Out of a fail low: the extra time goes unless the score is still falling.
            const int was = rs.fail_low--;
            if (was == 2 && !(previous_score - rs.score >= falling_score)) rs.fail_low = 0;
        }
        // A line's score must be exact: a value outside the window is searched again,
        // in the full window when next_window gives one (large scores, first plies).
        const bool inside = v > w.alpha && v < w.beta;
        const bool full = w.alpha <= -infinity_score && w.beta >= infinity_score;
        if (next_window(w, v, rs.depth) && (inside || full)) {
            if (k > 0 && w.alpha > -infinity_score) w = {v - later_line_window, v + later_line_window, later_line_window};
            *value = v;
            return true;
        }
    }
}

}  // namespace

void iterate_lines(Searcher& s) {
    SearchNode& root = s.stack[0];
    RootSearch& rs = root_state;
    const int n = rs.lines;
    const int32_t depth_limit = rs.request->clock.fixed_depth;
    Window windows[max_lines];
    for (int k = 0; k < n; k++) {
        windows[k] = first_window_around(root.scores[k]);
        set_line(root_lines.line[k], root.scores[k], rs.depth, &root.moves[k], 1);
    }
    rs.lines_known = n;
    rs.fail_low = 0;
    root.pv[0] = root.moves[0];
    root.pv_length = 1;
    int previous_score = 0;
    for (;;) {
        rs.egbb_ply_limit = rs.egbb_mode ? rs.depth + 1 : (2 * rs.depth + 2) / 3;
        rs.depth++;
        start_iteration_progress();
        root.depth = unit_depth * rs.depth;
        for (int k = 0; k < n; k++) {
            int v;
            if (!search_line(s, k, windows[k], previous_score, &v)) return;
            bring_to(root, k, root.pv[0]);
            set_line(root_lines.iteration[k], v, rs.depth, root.pv, root.pv_length);
        }
        for (int k = 0; k < n; k++) root_lines.line[k] = root_lines.iteration[k];
        order_lines(root, n, windows);
        // Line 1 last: its entries stand where the lines share positions.
        for (int k = n - 1; k >= 0; k--) store_line(s, root_lines.line[k].pv, root_lines.line[k].pv_length);
        print_lines(s);
        if (rs.fail_low == 0 && !rs.infinite && !rs.request->clock.exact_time &&
            ms_since(rs.start_time) >= iteration_time_share * time_limits.search_time) {
            request_stop();   // no time for another iteration
            return;
        }
        poll_search(s);
        if (rs.depth >= depth_limit) return;
        previous_score = rs.score;
    }
}
