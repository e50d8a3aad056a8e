// Iterative deepening: aspiration windows, the principal variation into the table, the
// root order of the next iteration, and the time decisions between iterations; a search
// for several lines goes to search/iterate_lines.cpp.
#include "search/iterate.h"

#include "base/io.h"
#include "board/make_move.h"
#include "hash/tt.h"
#include "search/cluster.h"
#include "search/iteration.h"
#include "search/iterate_lines.h"
#include "search/poll.h"
#include "search/progress.h"
#include "search/root_record.h"
#include "search/root_search.h"
#include "search/stop.h"
#include "search/time_control.h"

namespace {

// Easy move: a root move this far ahead of the second after the root order gets a
// quarter of the time, until it is no longer best or its score falls by easy_move_drop.
constexpr int easy_move_margin = 175;
constexpr int easy_move_drop = 60;

// Next iteration's order: the best move, then the others by nodes spent below them.
void reorder_root(SearchNode& root) {
    for (int i = 0; i < root.count; i++)
        if (root.moves[i] == root.pv[0]) {
            swap_root(root, 0, i);
            break;
        }
    for (int i = 1; i < root.count; i++)
        for (int j = i + 1; j < root.count; j++)
            if (root_state.node_counts[i] < root_state.node_counts[j]) swap_root(root, i, j);
}

// A clear best move after the root ordering gets a quarter of the time, until the
// search changes its mind about it.
struct EasyMove {
    bool on = false;
    Move move = 0;
    int score = 0;
};

}  // namespace

void iterate(Searcher& s) {
    if (root_state.lines > 1) {
        iterate_lines(s);
        return;
    }
    SearchNode& root = s.stack[0];
    RootSearch& rs = root_state;
    const int32_t depth_limit = rs.request->clock.fixed_depth;
    EasyMove easy;
    const bool exact = rs.request->clock.exact_time;
    if (!rs.infinite && !exact && root.count > 1 && root.scores[0] > root.scores[1] + easy_move_margin) {
        easy = {true, root.moves[0], root.scores[0]};
        quarter_search_time();
    }
    rs.fail_low = 0;
    root.pv[0] = root.moves[0];
    root.pv_length = 1;
    Window w = first_window_around(root.scores[0]);
    int previous_score = 0;
    if (rs.request->clock.exact_depth && depth_limit == 1) rs.depth = 0;
    for (;;) {
        rs.egbb_ply_limit = rs.egbb_mode ? rs.depth + 1 : (2 * rs.depth + 2) / 3;
        rs.depth++;
        start_iteration_progress();
        root.depth = unit_depth * (rs.depth + cluster_depth_lead());
        root.alpha = w.alpha;
        root.beta = w.beta;
        root_search(s);
        if (search_control.stop) return;

        const int v = root.best_score;
        if (rs.fail_low && v > w.alpha) {
            // Out of a fail low: the extra time goes unless the score is still falling.
            const int was = rs.fail_low--;
            if (was == 2 && !(previous_score - rs.score >= falling_score)) rs.fail_low = 0;
        }
        store_line(s, root.pv, root.pv_length);
        reorder_root(root);
        if (rs.fail_low == 0 && !rs.infinite && !exact &&
            ms_since(rs.start_time) >= iteration_time_share * time_limits.search_time) {
            request_stop();   // no time for another iteration
            return;
        }
        if (easy.on && (root.pv[0] != easy.move || v <= easy.score - easy_move_drop)) {
            easy.on = false;
            restore_search_time();
        }
        if (!next_window(w, v, rs.depth))
            rs.depth--;   // the depth is searched again
        else
            cluster_iteration_done(plies(root.depth), v, root.pv, root.pv_length);
        poll_search(s);
        if (rs.depth >= depth_limit) return;
        previous_score = rs.score;
    }
}
