// Strength levels: the table from UCI_Elo to a node budget and an evaluation noise, the
// budget's check, the noise, and the wait that keeps a weak move from coming instantly.
#include "search/strength.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "base/io.h"
#include "search/root_record.h"
#include "search/searcher.h"
#include "search/time_control.h"

namespace {

// The calibrated anchors (games against a reference engine's own levels, README):
// between two anchors the budget grows geometrically and the noise falls linearly.
struct Anchor {
    int32_t elo;
    int64_t nodes;
    int32_t noise;
};
constexpr Anchor anchors[] = {
    {1350, 1245, 175},
    {1550, 3513, 118},
    {1750, 9227, 64},
    {1950, 128149, 12},
};
constexpr int anchor_count = int(sizeof anchors / sizeof anchors[0]);
static_assert(anchors[0].elo == min_strength_elo && anchors[anchor_count - 1].elo == max_strength_elo);

// A limited move takes at least this share of its soft time limit, so that a person
// playing it is not rushed; the budget alone would often answer in a millisecond.
constexpr double min_time_share = 0.5;
constexpr int32_t wait_step_ms = 5;

struct StrengthState {
    bool limited = false;
    bool spent = false;     // the budget ended the search (not a stop or the clock)
    int64_t nodes = 0;
    int32_t noise = 0;
    uint64_t seed = 0;
    int32_t soft_time = 0;   // the soft limit as allocated, before an easy move quarters it
};
StrengthState strength;

uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

}  // namespace

std::atomic<int32_t> eval_noise{0};

StrengthPlan strength_plan(int32_t elo) {
    if (elo <= anchors[0].elo) return {anchors[0].nodes, anchors[0].noise};
    for (int i = 1; i < anchor_count; i++) {
        const Anchor& a = anchors[i - 1];
        const Anchor& b = anchors[i];
        if (elo > b.elo) continue;
        const double f = double(elo - a.elo) / double(b.elo - a.elo);
        const double nodes = double(a.nodes) * std::pow(double(b.nodes) / double(a.nodes), f);
        return {int64_t(nodes + 0.5), int32_t(std::lround(a.noise + f * (b.noise - a.noise)))};
    }
    return {anchors[anchor_count - 1].nodes, anchors[anchor_count - 1].noise};
}

bool strength_limited() { return strength.limited; }

void start_strength(const SearchRequest& r) {
    strength = {};
    eval_noise.store(0, std::memory_order_relaxed);
    if (r.strength_elo <= 0 || (r.mode != mode_think && r.mode != mode_ponder && r.mode != mode_predict)) return;
    const StrengthPlan plan = strength_plan(r.strength_elo);
    strength.limited = true;
    strength.nodes = plan.nodes;
    strength.noise = plan.noise;
    strength.seed = mix(r.strength_seed + 1);
    eval_noise.store(plan.noise, std::memory_order_relaxed);
}

int64_t strength_nodes_left(int64_t nodes) {
    return strength.limited && !strength.spent ? strength.nodes - nodes : INT64_MAX;
}

bool strength_budget_spent(int64_t nodes, int32_t depth) {
    if (!strength.limited || strength.spent || depth <= min_strength_depth || nodes < strength.nodes) return false;
    strength.spent = true;
    return true;
}

void strength_time_allocated() {
    strength.soft_time = time_limits.search_time.load();
}

void wait_out_strength(const SearchRequest& r) {
    if (!strength.limited || !strength.spent) return;
    // The search is over: only the input read below may stop the wait now.
    search_control.stop = 0;
    for (;;) {
        if (search_control.stop.load()) break;
        if (!pondering()) {
            if (r.mode == mode_predict || root_state.infinite) break;
            // An easy move is not answered sooner: the share is of the soft limit as
            // allocated (or as a ponder hit set it since).
            const int32_t soft = std::max(strength.soft_time, time_limits.search_time.load());
            const int32_t hard = time_limits.max_time.load();
            const double wanted = std::min(min_time_share * soft, 0.5 * hard);
            if (soft >= no_time_limit || ms_since(root_state.start_time) >= wanted) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_step_ms));
        if (r.hooks.check_input) r.hooks.check_input();
    }
    search_control.stop = 1;
}

int32_t strength_noise(const Searcher& s) {
    const uint64_t h = mix(s.hash_key ^ strength.seed);
    const uint32_t span = uint32_t(2 * strength.noise + 1);
    return int32_t(uint32_t(h >> 32) % span) - strength.noise;
}

