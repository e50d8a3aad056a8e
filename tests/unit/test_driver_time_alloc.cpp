// allocate_time: every branch and its report line.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "driver/state.h"
#include "driver/time_control.h"

namespace {

// Feeds clock settings to allocate_time and checks both the limits it leaves in time_control and
// the line it prints. The inputs are globals, so each case sets all of them before the call, and
// the limits are read back only afterwards. The test ends by putting the inputs back for whatever
// runs next in the same process.
struct Clock {
    int mps, inc, time_left, fixed_time, fixed_depth;
    bool pondering;
    int setup;
};

// Overwrites every input, so no case inherits a setting from the one before. The limits are not
// returned: they stay in time_control until the next call.
std::string allocate(const Clock& c, int hply) {
    time_control.moves_per_control = c.mps;
    time_control.increment = c.inc;
    time_control.time_left = c.time_left;
    time_control.fixed_time = c.fixed_time;
    time_control.fixed_depth = c.fixed_depth;
    time_control.pondering = c.pondering;
    setup_flag = c.setup;
    ::testing::internal::CaptureStdout();
    allocate_time(hply);
    return ::testing::internal::GetCapturedStdout();
}

TEST(AllocateTime, ReportLinesAndLimits) {
    const int none = no_time_limit;
    // The expected numbers can be retraced by hand. At 40/5 and ply 0, 300000 less 1500 is 298500;
    // a fortieth is 7462, 95% of that is 7088, and half of 298500 is the 149250 maximum. After a
    // set-up the 7088 doubles to 14176, but a fixed time stays at 5000.
    struct Case {
        const char* what;
        Clock clock;
        // hply counts half-moves: 78 is 39 full moves, leaving 1 of 40, while 80 starts a new
        // control with 40 again.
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
        // This must come first, since the call inside it produces the limits compared below.
        EXPECT_EQ(allocate(c.clock, c.hply), c.line) << c.what;
        EXPECT_EQ(time_control.search_time.load(), c.st) << c.what;
        EXPECT_EQ(time_control.max_time.load(), c.mt) << c.what;
    }
    // With pv_style set the report is silent, yet the limits are still computed: 7088 replaces the
    // no_time_limit left by the last case.
    pv_style = 1;
    EXPECT_EQ(allocate(cases[0].clock, 0), "");
    EXPECT_EQ(time_control.search_time.load(), 7088);
    // increment needs no reset, as cases[0] already left it at 0.
    pv_style = 0;
    setup_flag = 0;
    time_control.pondering = false;
    time_control.moves_per_control = 10;
    time_control.time_left = 60000;
    time_control.fixed_time = no_time_limit;
    time_control.fixed_depth = 64;
}

}  // namespace
