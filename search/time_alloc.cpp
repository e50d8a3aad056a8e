// The soft and hard limits of one search from the clock settings, and their checks.
#include <cstdint>

#include "base/io.h"
#include "search/root_record.h"
#include "search/stop.h"
#include "search/time_control.h"

TimeLimits time_limits;

namespace {

// Limits stay far enough inside int32 that the search may still quarter and quadruple
// the soft limit (easy move) and a ponder hit add to it: about six days.
constexpr int64_t budget_ceiling = INT32_MAX / 4;

// What the clock loses beyond the limits: the search sees a limit only at its next
// input poll, up to about 100 ms of search later, and the move still has to travel to
// the interface (and the next one back) outside the search's own timing. Near the flag
// both limits leave this much of the clock untouched (ClockSettings::clock_reserve).
constexpr int64_t poll_overrun = 100;
constexpr int64_t move_transit = 50;
static_assert(poll_overrun + move_transit == default_clock_reserve);

int32_t clipped_budget(int64_t v) {
    return int32_t(v > budget_ceiling ? budget_ceiling : v < -budget_ceiling ? -budget_ceiling : v);
}

// An exact time ends this much early: the fast poll of UCI comes every few milliseconds,
// and the move is printed after the search winds down.
constexpr int32_t exact_time_margin = 8;

}  // namespace

void allocate_time(const ClockSettings& tc, SearchMode mode, bool double_time, bool quiet, int hply) {
    TimeLimits& tl = time_limits;
    if (tc.fixed_time != no_time_limit) {
        int32_t fixed = clipped_budget(tc.fixed_time);
        if (tc.exact_time) fixed = fixed > exact_time_margin + 1 ? fixed - exact_time_margin : 1;
        tl.search_time = fixed;
        tl.max_time = fixed;
        if (!quiet) print_std("[st = %dms, mt = %dms , hply = %d]\n", fixed, fixed, hply);
        return;
    }
    if (tc.fixed_depth != no_depth_limit && !tc.depth_with_clock) {
        tl.search_time = no_time_limit;
        tl.max_time = no_time_limit;
        if (!quiet) print_std("[sd = %d , hply = %d]\n", tc.fixed_depth, hply);
        return;
    }
    // In 64 bits: a clock or increment near the int32 range must not wrap the budget.
    const int64_t t = tc.time_left;
    int64_t a = t > 1500 ? t - 1500 : int64_t(double(t) * 0.7);
    if (mode == mode_predict) a /= 4;

    int moves_left;
    int64_t st, mt;
    const int m = tc.moves_per_control;
    if (m <= 0 && tc.moves_to_go <= 0) {
        if (tc.increment) {
            moves_left = 35;
            st = tc.increment + a / 35;
            mt = a / 2;
        } else {
            moves_left = 40;
            st = a / 40;
            mt = a / 4;
        }
    } else {
        moves_left = tc.moves_to_go > 0 ? tc.moves_to_go : m - ((hply / 2) % m);
        st = a / moves_left;
        if (moves_left == 1) {
            st = a;
            mt = a;
        } else {
            st = int64_t(double(st) * 0.95);
            mt = moves_left == 2   ? a * 3 / 4
                 : moves_left == 3 ? a * 2 / 3
                 : moves_left <= 8 ? a / 4
                                   : a / 2;
        }
    }
    if (double_time) st *= 2;
    // Only a small clock reaches this cap (below about 0.2 s in sudden death, 0.5 s on the
    // last move of a control); at least 1 ms, so that the poll after the first few
    // thousand nodes still stops the search.
    const int64_t cap = t - tc.clock_reserve > 1 ? t - tc.clock_reserve : 1;
    if (st > cap) st = cap;
    if (mt > cap) mt = cap;
    tl.search_time = clipped_budget(st);
    tl.max_time = clipped_budget(mt);
    if (!quiet)
        print_std("[st = %dms, mt = %dms , hply = %d , moves_left %d]\n", tl.search_time.load(),
                  tl.max_time.load(), hply, moves_left);
}

void allocate_time_after_ponder_hit(const ClockSettings& clock, int hply) {
    const SearchRequest& r = *root_state.request;
    allocate_time(clock, mode_ponder, r.double_time, r.output == output_quiet, hply);
    time_limits.search_time += int32_t((ms_since(root_state.start_time)) * 0.5);
}

void quarter_search_time() { time_limits.search_time = time_limits.search_time / 4; }
void restore_search_time() { time_limits.search_time = time_limits.search_time * 4; }

void apply_time_limits(int32_t elapsed) {
    if (root_state.infinite) return;
    if (elapsed >= time_limits.max_time.load() ||
        (root_state.fail_low.load() == 0 && elapsed >= time_limits.search_time.load()))
        request_stop();
}

int32_t ms_to_time_limit(int32_t elapsed) {
    if (root_state.infinite) return 0;
    int32_t limit = time_limits.max_time.load();
    if (root_state.fail_low.load() == 0 && time_limits.search_time.load() < limit) limit = time_limits.search_time.load();
    return limit >= no_time_limit || limit <= elapsed ? 0 : limit - elapsed;
}

void check_time_while_waiting() {
    if (!search_control.stop.load(std::memory_order_relaxed)) apply_time_limits(ms_since(root_state.start_time));
}
