// The aspiration window between iterations and the line stored into the table.
#include "search/iteration.h"

#include <algorithm>
#include <utility>

#include "board/make_move.h"
#include "hash/tt.h"
#include "search/root_record.h"

namespace {

// After an exact value the window is narrow; each failure widens the step four times,
// up to a ceiling. Scores this large, the bitbases or the first iterations search with
// the full window.
constexpr int narrow_window = 10;
constexpr int max_step = 200;
constexpr int full_window_score = 1000;
constexpr int full_window_depth = 3;

}  // namespace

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

void swap_root(SearchNode& root, int i, int j) {
    std::swap(root.moves[i], root.moves[j]);
    std::swap(root.scores[i], root.scores[j]);
    std::swap(root_state.node_counts[i], root_state.node_counts[j]);
}

void store_line(Searcher& s, const Move* pv, int length) {
    if (length > max_ply - 1) length = max_ply - 1;
    int made = 0;
    for (; made < length; made++) {
        tt_store(s.player, s.hash_key, 0, made, move_only, 0, pv[made], 0);
        push_move(s, pv[made]);
    }
    while (made-- > 0) pop_move(s);
}
