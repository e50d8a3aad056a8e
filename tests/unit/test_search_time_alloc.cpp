// allocate_time: every branch and its report line.
#include <gtest/gtest.h>

#include <string>

#include "search/time_control.h"

namespace {

// Table-driven checks of how allocate_time turns clock settings into a soft limit (search_time), a
// hard limit (max_time) and a report line. A row's Clock goes through allocate(), which fills a
// ClockSettings, makes the call and returns the captured output. The limits come back separately
// through the global time_limits, so a test must read them after its own call and before the next
// one overwrites them.
struct Clock {
    // Times are in milliseconds. With mps 0 the rows expect moves_left 40, or 35 when there is an
    // increment. Otherwise it counts down by full moves: mps 40 at hply 76 means 38 moves played,
    // so 2 left, and at hply 80 a new control starts with 40.
    int mps, inc, time_left, fixed_time, fixed_depth;
    bool pondering;
    int setup;
};

// A prediction search (before pondering) gets a quarter; a set-up doubles the soft limit.
std::string allocate(const Clock& c, int hply, bool quiet = false) {
    // Built afresh for each call, so the fixed time of the "st 5" row cannot carry over into the
    // "then sd 6" row after it.
    ClockSettings clock;
    clock.moves_per_control = c.mps;
    clock.increment = c.inc;
    clock.time_left = c.time_left;
    clock.fixed_time = c.fixed_time;
    clock.fixed_depth = c.fixed_depth;
    ::testing::internal::CaptureStdout();
    allocate_time(clock, c.pondering ? mode_predict : mode_think, c.setup != 0, quiet, hply);
    return ::testing::internal::GetCapturedStdout();
}

// A fixed time sets both limits and ignores the set-up doubling: 5000 stays 5000 with setup 1. A
// fixed depth of 6 leaves both limits at no_time_limit and reports only the depth. The set-up row
// doubles 7088 to 14176 while the hard limit stays 149250.
TEST(AllocateTime, ReportLinesAndLimits) {
    // Serves both ways: as fixed_time it means that none was given, and as an expected limit it
    // means that the search is not bounded by time.
    const int none = no_time_limit;
    struct Case {
        const char* what;
        Clock clock;
        int hply, st, mt;
        const char* line;
    } cases[] = {
        {"40/5 at ply 0", {40, 0, 300000, none, 64, false, 0}, 0, 7088, 149250,
         "[st = 7088ms, mt = 149250ms , hply = 0 , moves_left 40]\n"},
        {"40/5 after a set-up", {40, 0, 300000, none, 64, false, 1}, 0, 14176, 149250,
         "[st = 14176ms, mt = 149250ms , hply = 0 , moves_left 40]\n"},
        {"increment", {0, 2000, 300000, none, 64, false, 0}, 10, 10528, 149250,
         "[st = 10528ms, mt = 149250ms , hply = 10 , moves_left 35]\n"},
        {"sudden death", {0, 0, 300000, none, 64, false, 0}, 10, 7462, 74625,
         "[st = 7462ms, mt = 74625ms , hply = 10 , moves_left 40]\n"},
        {"1000 ms clock", {0, 0, 1000, none, 64, false, 0}, 0, 17, 175,
         "[st = 17ms, mt = 175ms , hply = 0 , moves_left 40]\n"},
        {"last move of the control", {40, 0, 60000, none, 64, false, 0}, 78, 58500, 58500,
         "[st = 58500ms, mt = 58500ms , hply = 78 , moves_left 1]\n"},
        {"new control", {40, 0, 60000, none, 64, false, 0}, 80, 1388, 29250,
         "[st = 1388ms, mt = 29250ms , hply = 80 , moves_left 40]\n"},
        {"two moves left", {40, 0, 60000, none, 64, false, 0}, 76, 27787, 43875,
         "[st = 27787ms, mt = 43875ms , hply = 76 , moves_left 2]\n"},
        {"three moves left", {40, 0, 60000, none, 64, false, 0}, 74, 18525, 39000,
         "[st = 18525ms, mt = 39000ms , hply = 74 , moves_left 3]\n"},
        {"eight moves left", {40, 0, 60000, none, 64, false, 0}, 64, 6946, 14625,
         "[st = 6946ms, mt = 14625ms , hply = 64 , moves_left 8]\n"},
        {"default 10 per minute", {10, 0, 60000, none, 64, false, 0}, 0, 5557, 29250,
         "[st = 5557ms, mt = 29250ms , hply = 0 , moves_left 10]\n"},
        {"one move per control", {1, 0, 60000, none, 64, false, 0}, 33, 58500, 58500,
         "[st = 58500ms, mt = 58500ms , hply = 33 , moves_left 1]\n"},
        {"pondering quarters", {0, 0, 41500, none, 64, true, 0}, 0, 250, 2500,
         "[st = 250ms, mt = 2500ms , hply = 0 , moves_left 40]\n"},
        {"clock at 0", {0, 0, 0, none, 64, false, 0}, 0, 0, 0,
         "[st = 0ms, mt = 0ms , hply = 0 , moves_left 40]\n"},
        {"st 5", {40, 0, 300000, 5000, 64, false, 1}, 12, 5000, 5000,
         "[st = 5000ms, mt = 5000ms , hply = 12]\n"},
        {"then sd 6", {40, 0, 300000, none, 6, false, 1}, 12, none, none, "[sd = 6 , hply = 12]\n"},
    };
    for (const Case& c : cases) {
        // The line is compared whole, including its spacing and newline, so a change to the report
        // format fails here even when the limits are right.
        EXPECT_EQ(allocate(c.clock, c.hply), c.line) << c.what;
        EXPECT_EQ(time_limits.search_time.load(), c.st) << c.what;
        EXPECT_EQ(time_limits.max_time.load(), c.mt) << c.what;
    }
    // Quiet suppresses only the report. The last row left search_time at no_time_limit, so reading
    // 7088 below shows that the quiet call still stored its limits.
    EXPECT_EQ(allocate(cases[0].clock, 0, true), "");
    EXPECT_EQ(time_limits.search_time.load(), 7088);
}

// Clock values at the ends of the int32 range: the budget is worked out in 64 bits and
// the limits are clipped to about six days, never wrapped round to a negative time.
TEST(AllocateTime, HugeValuesAreClippedNotWrapped) {
    const int none = no_time_limit;
    // 2147483647 / 4 = 536870911 ms. The bound also holds on the negative side: an increment of
    // INT32_MIN expects a soft limit of -ceiling.
    const int ceiling = INT32_MAX / 4;
    struct Case {
        const char* what;
        Clock clock;
        // The soft limit may exceed the hard one. In the row with the huge increment, st is 59850,
        // the 60000 ms clock less 150, while mt stays 29250.
        int hply, st, mt;
        const char* line;
    } cases[] = {
        {"level 1 99999999 0 after a set-up", {1, 0, INT32_MAX, none, 64, false, 1}, 0, ceiling, ceiling,
         "[st = 536870911ms, mt = 536870911ms , hply = 0 , moves_left 1]\n"},
        {"level 1 99999999 0", {1, 0, INT32_MAX, none, 64, false, 0}, 2, ceiling, ceiling,
         "[st = 536870911ms, mt = 536870911ms , hply = 2 , moves_left 1]\n"},
        {"level 0 1 2147483647", {0, INT32_MAX, 60000, none, 64, false, 1}, 0, 59850, 29250,
         "[st = 59850ms, mt = 29250ms , hply = 0 , moves_left 35]\n"},
        {"two moves left of a huge clock", {40, 0, INT32_MAX, none, 64, false, 0}, 76, ceiling, ceiling,
         "[st = 536870911ms, mt = 536870911ms , hply = 76 , moves_left 2]\n"},
        {"most negative clock", {0, 0, INT32_MIN, none, 64, false, 1}, 0, -75161926, -375809638,
         "[st = -75161926ms, mt = -375809638ms , hply = 0 , moves_left 40]\n"},
        {"negative increment", {0, INT32_MIN, 60000, none, 64, false, 0}, 0, -ceiling, 29250,
         "[st = -536870911ms, mt = 29250ms , hply = 0 , moves_left 35]\n"},
        {"st 99999999999", {0, 0, 60000, INT32_MAX, 64, false, 1}, 0, ceiling, ceiling,
         "[st = 536870911ms, mt = 536870911ms , hply = 0]\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(allocate(c.clock, c.hply), c.line) << c.what;
        EXPECT_EQ(time_limits.search_time.load(), c.st) << c.what;
        EXPECT_EQ(time_limits.max_time.load(), c.mt) << c.what;
    }
}

// Near the flag both limits leave 150 ms of the clock (a limit is seen only at the next
// poll, and the move still travels to the interface), but never drop below 1 ms; a
// clock of a few hundred milliseconds or more keeps its budget.
TEST(AllocateTime, SmallClocksKeepAReserve) {
    const int none = no_time_limit;
    // These rows carry no report line, as only the limits are checked.
    struct Case {
        const char* what;
        Clock clock;
        // The reserve acts as a cap of clock minus 150, but at least 1, and does not raise a
        // smaller budget. At 180 ms the hard limit is cut to 30, while at 182 ms the cap is 32 and
        // the budget of 31 stands. At 100 ms both limits become 1, yet at 5 ms both stay 0.
        int hply, st, mt;
    } cases[] = {
        {"sudden death 182 ms: untouched", {0, 0, 182, none, 64, false, 0}, 90, 3, 31},
        {"sudden death 180 ms", {0, 0, 180, none, 64, false, 0}, 90, 3, 30},
        {"sudden death 150 ms", {0, 0, 150, none, 64, false, 0}, 90, 1, 1},
        {"sudden death 100 ms", {0, 0, 100, none, 64, false, 0}, 90, 1, 1},
        {"sudden death 10 ms", {0, 0, 10, none, 64, false, 0}, 90, 0, 1},
        {"sudden death 5 ms", {0, 0, 5, none, 64, false, 0}, 90, 0, 0},
        {"1 s clock: untouched", {0, 0, 1000, none, 64, false, 1}, 0, 34, 175},
        {"10 ms increment, 200 ms clock", {0, 10, 200, none, 64, false, 0}, 90, 14, 50},
        {"10 ms increment, 120 ms clock", {0, 10, 120, none, 64, false, 0}, 90, 1, 1},
        {"0.1 s increment, 1 s clock: untouched", {0, 100, 1000, none, 64, false, 0}, 90, 120, 350},
        {"2 s increment, 1 s clock", {0, 2000, 1000, none, 64, false, 0}, 90, 850, 350},
        {"last move of a control, 400 ms", {40, 0, 400, none, 64, false, 0}, 78, 250, 250},
        {"last move of a control, 600 ms: untouched", {40, 0, 600, none, 64, false, 0}, 78, 420, 420},
        {"two moves left, 300 ms", {40, 0, 300, none, 64, false, 1}, 76, 150, 150},
        {"pondering at 400 ms: untouched", {0, 0, 400, none, 64, true, 0}, 90, 1, 17},
    };
    for (const Case& c : cases) {
        // Called for its effect on time_limits; the returned report is dropped, though capturing
        // it still keeps it out of the test output.
        allocate(c.clock, c.hply);
        EXPECT_EQ(time_limits.search_time.load(), c.st) << c.what;
        EXPECT_EQ(time_limits.max_time.load(), c.mt) << c.what;
    }
}

}  // namespace
