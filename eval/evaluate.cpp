// evaluate: the three stages, the lazy exits, the evaluation cache and the final blend.
#include "eval/eval.h"

#include <algorithm>

#include "eval/eval_terms.h"
#include "hash/caches.h"

namespace {

constexpr int lazy_margin = 300;
constexpr int lazy_margin_settled = 150;

int history_checks(const Board& b, int back) {
    return b.hply >= back ? b.history[b.hply - back].checks : 0;
}

bool lazy_return(Searcher& s, SearchNode& node, int estimate) {
    node.eval_work[0] = estimate;
    node.eval_flags |= eval_unsettled;
    s.lazy_evals += 1;
    return true;
}

bool outside(int score, int margin, const SearchNode& node) {
    return score - margin > node.beta || score + margin < node.alpha;
}

// The lazy test after stage 1 (stage 1) or after stage 2 (stage 2); true when the
// evaluation returns node.eval_work[0] at once.
[[gnu::always_inline]] inline bool lazy_test(Searcher& s, SearchNode& node, int mode, int stage) {
    const SearchNode* prev = s.ply > 0 ? s.current_node - 1 : nullptr;
    // A lazily evaluated parent is the common case: tested before the history.
    bool unsettled = prev == nullptr || (prev->eval_flags & eval_unsettled) || history_checks(s, 1) != 0 ||
                     history_checks(s, 2) != 0;
    int lazy = node.eval_work[1];
    if (unsettled) {
        if (mode == eval_estimate) return lazy_return(s, node, lazy);
        return outside(lazy, lazy_margin, node) && lazy_return(s, node, lazy);
    }
    int estimate = lazy + prev->eval_work[1] - prev->eval_work[0];
    if (mode == eval_estimate) return lazy_return(s, node, estimate);
    int margin = lazy_margin;
    if (stage == 2) {
        Piece taken = s.hply > 0 ? move_captured(s.history[s.hply - 1].move) : 0;
        if (taken != white_queen && taken != black_queen) margin = lazy_margin_settled;
    }
    if (outside(estimate, margin, node)) return lazy_return(s, node, estimate);
    node.eval_work[0] = lazy;
    return outside(lazy, lazy_margin, node) && lazy_return(s, node, lazy);
}

// Stages 2 and 3 from the sums of stage 1; true when the lazy test after stage 2
// ends the evaluation. Out of line, so that stage 1 and its exits have the registers
// to themselves.
[[gnu::noinline]] bool later_stages(Searcher& s, SearchNode& node, int mode, const EvalContext& stage1) {
    EvalContext c = stage1;
    build_file_pawns(s, c);
    c.attacks[white] = s.man_count[white_queen] > 0 && s.piece_material[white] > 9;
    c.attacks[black] = s.man_count[black_queen] > 0 && s.piece_material[black] > 9;
    ScorePair pawns = eval_pawns(s, c);
    c.side[white].mid += pawns.mid;
    c.side[white].end += pawns.end;
    if (s.pawn_info.passed_files[white] | s.pawn_info.passed_files[black]) {
        int32_t p = eval_passers(s, c);
        c.side[white].mid += 12 * p / 16;
        c.side[white].end += p;
    }
    if (c.attacks[black]) c.side[black].mid += shelter_term(s.pawn_info, 1);
    if (c.attacks[white]) c.side[white].mid += shelter_term(s.pawn_info, 0);
    node.eval_work[1] = blend_score(s, c);
    if (mode == eval_lazy && lazy_test(s, node, mode, 2)) return true;

    eval_pieces(s, c);
    node.eval_work[0] = blend_score(s, c);
    return false;
}

}  // namespace

int32_t blend_score(const Board& b, const EvalContext& c) { return blend(b, c.side, c.phase, c.scale); }

void prefetch_eval_cache(const Searcher& s) {
    const SlotCaches& c = *s.caches;
    if (c.eval) __builtin_prefetch(&c.eval[eval_cache_index(c, eval_cache_key(s))]);
}

int evaluate(Searcher& s, int mode) {
    SearchNode& node = *s.current_node;
    node.eval_flags = 0;

    // Stage 1 in locals: the context's address escapes to the pawn terms, which would
    // keep every sum in memory.
    ScorePair side[2] = {{s.pst_sum[white][0], s.pst_sum[white][1]}, {s.pst_sum[black][0], s.pst_sum[black][1]}};
    int32_t scale[2] = {8, 8};
    const int32_t phase = std::min(s.piece_material[white] + s.piece_material[black], 64);
    material_terms(s, side);
    endgame_rules(s, side, scale);
    trapped_terms(s, side);
    node.eval_work[1] = blend(s, side, phase, scale);
    if (mode != eval_full && lazy_test(s, node, mode, 1)) return node.eval_work[0];

    const SlotCaches& caches = *s.caches;
    EvalCacheEntry* entry = nullptr;
    uint64_t key = eval_cache_key(s);
    if (caches.eval) {
        entry = &caches.eval[eval_cache_index(caches, key)];
        if (entry->key == key) {
            int sign = s.player == white ? 1 : -1;
            node.eval_work[0] = sign * entry->score;
            node.eval_work[1] = sign * entry->lazy_score;
            node.eval_flags = int16_t(entry->eval_flags);
            s.full_evals += 1;
            return node.eval_work[0];
        }
    }

    // A copy: the sums of stage 1 stay in registers.
    EvalContext stage1;
    stage1.side[white] = side[white];
    stage1.side[black] = side[black];
    stage1.phase = phase;
    stage1.scale[white] = scale[white];
    stage1.scale[black] = scale[black];
    if (later_stages(s, node, mode, stage1)) return node.eval_work[0];
    s.full_evals += 1;
    if (entry) {
        int sign = s.player == white ? 1 : -1;
        entry->key = key;
        entry->score = int16_t(sign * node.eval_work[0]);
        entry->lazy_score = int16_t(sign * node.eval_work[1]);
        entry->eval_flags = uint16_t(node.eval_flags);
    }
    return node.eval_work[0];
}
