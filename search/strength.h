// Strength levels: what a UCI_Elo level turns (a node budget per move, a noise in the
// evaluation, the share of the move's time used anyway) and the search's side of it.
#pragma once
#include <atomic>
#include <cstdint>
#include "eval/eval.h"
#include "search/request.h"

struct Searcher;

// The levels that were calibrated by games; the driver refuses others.
constexpr int32_t min_strength_elo = 1350;
constexpr int32_t max_strength_elo = 1950;

struct StrengthPlan {
    int64_t nodes;      // per move, after the search has reached min_strength_depth
    int32_t noise;      // centipawns: each position's evaluation moves by up to this much
};

// Below this depth (plies) the budget never ends a search: short mates are still found.
constexpr int32_t min_strength_depth = 3;

// The plan of a level, clipped to the calibrated range (log-linear between anchors).
StrengthPlan strength_plan(int32_t elo);

// The running search is limited (a timed or pondering search of a limited request).
bool strength_limited();
// Sets the limits of request r up as a search starts (nothing for full strength).
void start_strength(const SearchRequest& r);
// The nodes the budget has left (INT64_MAX without one).
int64_t strength_nodes_left(int64_t nodes);
// The node budget: true when it is spent (the search then ends as by a stop).
bool strength_budget_spent(int64_t nodes, int32_t depth);
// The time allocation of a limited search is made: its soft limit is kept for the wait.
void strength_time_allocated();
// After the search: the move waits until a share of its time has passed, or the ponder
// search until its hit, the input read meanwhile; a stop ends the wait.
void wait_out_strength(const SearchRequest& r);

// Each position's noise, the same all through one game (seeded by the request).
int32_t strength_noise(const Searcher& s);
// The noise's amplitude of the running search: 0 at full strength. Written only as a
// search starts, before any helper thread is woken.
extern std::atomic<int32_t> eval_noise;

// The evaluation as the search sees it: with the level's noise when limited. A loop that
// evaluates often may read eval_noise once and take the template (no test per evaluation).
template <bool noisy>
inline int search_evaluate(Searcher& s, int mode) {
    const int e = evaluate(s, mode);
    if constexpr (noisy) return e + strength_noise(s);
    return e;
}
inline int search_evaluate(Searcher& s, int mode) {
    return eval_noise.load(std::memory_order_relaxed) ? search_evaluate<true>(s, mode) : search_evaluate<false>(s, mode);
}
