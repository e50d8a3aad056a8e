// Iterative deepening: aspiration windows, the principal variation into the table, the
// root order of the next iteration, and the time decisions between iterations.
#include "search/cluster.h"
#include "search/iterate.h"

#include <algorithm>

#include "base/io.h"
#include "board/make_move.h"
#include "hash/tt.h"
#include "search/poll.h"
#include "search/root_record.h"
#include "search/root_search.h"
#include "search/stop.h"
#include "search/time_control.h"

namespace {

// Aspiration: the first window lies this far around the root order's best score, with
// this step after a failure; after an exact value the window is narrow; each failure
// widens the step four times, up to a ceiling. Scores this large, the bitbases or the
// first iterations search with the full window.
constexpr int first_window = 100;
constexpr int first_step = 25;
constexpr int narrow_window = 10;
constexpr int max_step = 200;
constexpr int full_window_score = 1000;
constexpr int full_window_depth = 3;

// Easy move: a root move this far ahead of the second after the root order gets a
// quarter of the time, until it is no longer best or its score falls by easy_move_drop.
constexpr int easy_move_margin = 175;
constexpr int easy_move_drop = 60;

// No new iteration once this share of the soft limit is spent, unless failing low; out
// of a fail low the extra time stays while the score still falls by this much.
constexpr double iteration_time_share = 0.75;
constexpr int falling_score = 50;

void swap_root(SearchNode& root, int i, int j) {
    std::swap(root.moves[i], root.moves[j]);
    std::swap(root.scores[i], root.scores[j]);
    std::swap(root_state.node_counts[i], root_state.node_counts[j]);
}

// The principal variation goes into the table as move-only entries.
void store_pv(Searcher& s) {
    SearchNode& root = s.stack[0];
    const int length = root.pv_length < max_ply - 1 ? root.pv_length : max_ply - 1;
    int made = 0;
    for (; made < length; made++) {
        tt_store(s.player, s.hash_key, 0, made, move_only, 0, root.pv[made], 0);
        push_move(s, root.pv[made]);
    }
    while (made-- > 0) pop_move(s);
}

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

// The aspiration window of the next iteration (its step widens after a failure).
struct Window {
    int alpha, beta, step;
};

// The window after value v of the iteration at depth; false when v fell outside the
// window, and the same depth is searched again.
bool next_window(Window& w, int v, int depth) {
    if (root_state.egbb_mode || v <= -full_window_score || v >= full_window_score || depth <= full_window_depth) {
        w.alpha = -infinity_score;
        w.beta = infinity_score;
        return true;
    }
    if (v > w.alpha && v < w.beta) {
        w = {v - narrow_window, v + narrow_window, narrow_window};
        return true;
    }
    w.step = std::min(4 * w.step, max_step);
    if (v >= w.beta) w.beta = std::min(v + w.step, infinity_score);
    else w.alpha = std::max(v - w.step, -infinity_score);
    return false;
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
    Window w{root.scores[0] - first_window, root.scores[0] + first_window, first_step};
    int previous_score = 0;
    if (rs.request->clock.exact_depth && depth_limit == 1) rs.depth = 0;
    for (;;) {
        rs.egbb_ply_limit = rs.egbb_mode ? rs.depth + 1 : (2 * rs.depth + 2) / 3;
        rs.depth++;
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
        store_pv(s);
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
        if (!next_window(w, v, rs.depth)) rs.depth--;   // the depth is searched again
        poll_search(s);
        if (rs.depth >= depth_limit) return;
        previous_score = rs.score;
    }
}
