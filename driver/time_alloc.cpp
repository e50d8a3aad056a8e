// allocate_time: the soft and hard limits of one search from the clock settings.
#include <cstdint>

#include "board/board.h"
#include "driver/console.h"
#include "driver/state.h"
#include "driver/time_control.h"

// Turns the clock settings into search_time (soft) and max_time (hard), both in milliseconds. A
// fixed time wins over a fixed depth, and either one returns before the clock is read; otherwise
// the spendable time is split over the moves expected until the next control.
void allocate_time(int hply) {
    TimeControl& tc = time_control;
    const bool quiet = pv_style == 1;
    if (tc.fixed_time != no_time_limit) {
        tc.search_time = tc.fixed_time;
        tc.max_time = tc.fixed_time;
        if (!quiet) print_std("[st = %dms, mt = %dms , hply = %d]\n", tc.fixed_time, tc.fixed_time, hply);
        return;
    }
    if (tc.fixed_depth != 64) {
        tc.search_time = no_time_limit;
        tc.max_time = no_time_limit;
        if (!quiet) print_std("[sd = %d , hply = %d]\n", tc.fixed_depth, hply);
        return;
    }
    const int t = tc.time_left;
    // Keeps 1.5 s back: 61500 ms leaves 60000, while 1000 ms leaves 700.
    int a = t > 1500 ? t - 1500 : int(t * 0.7);
    if (tc.pondering) a /= 4;

    int moves_left, st, mt;
    const int m = tc.moves_per_control;
    if (m <= 0) {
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
        // Counts down within a control: with m = 40, hply 78 gives 40 - 39 = 1 and hply 80 starts
        // again at 40, so the division below has no zero divisor.
        moves_left = m - ((hply / 2) % m);
        st = a / moves_left;
        if (moves_left == 1) {
            st = a;
            mt = a;
        } else {
            st = int(st * 0.95);
            mt = moves_left == 2   ? int(int64_t(a) * 3 / 4)
                 : moves_left == 3 ? int(int64_t(a) * 2 / 3)
                 : moves_left <= 8 ? a / 4
                                   : a / 2;
        }
    }
    // Doubles the soft limit only; the hard one stays.
    tc.search_time = setup_flag ? 2 * st : st;
    tc.max_time = mt;
    if (!quiet)
        print_std("[st = %dms, mt = %dms , hply = %d , moves_left %d]\n", tc.search_time.load(),
                  tc.max_time.load(), hply, moves_left);
}
