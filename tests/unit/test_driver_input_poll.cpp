// Input poll: interval tuning, lines interpreted during a search, the time checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "driver/console.h"
#include "driver/input_poll.h"
#include "driver/game_search.h"
#include "driver/state.h"
#include "search/poll.h"
#include "search/root_record.h"
#include "search/searcher.h"
#include "search/time_control.h"

namespace {

// Standard input replaced by a pipe for the length of a test.
struct PipedInput {
    int saved = dup(0);
    int fds[2];
    PipedInput() {
        EXPECT_EQ(pipe(fds), 0);
        dup2(fds[0], 0);
        setvbuf(stdin, nullptr, _IONBF, 0);
        clearerr(stdin);
    }
    void write_text(const char* text) { EXPECT_EQ(write(fds[1], text, strlen(text)), ssize_t(strlen(text))); }
    ~PipedInput() {
        close(fds[1]);
        dup2(saved, 0);
        close(saved);
        close(fds[0]);
        clearerr(stdin);
    }
};

struct Limits {
    bool infinite;
    int search_time, max_time, fail_low, elapsed;
};

// The poll reads the running search's record: its request (the driver's hooks), limits
// and fail-low state.
SearchRequest request = [] {
    SearchRequest r;
    r.hooks = driver_hooks();
    return r;
}();

void set_limits(const Limits& l) {
    root_state.request = &request;
    root_state.infinite = l.infinite;
    time_limits.search_time = l.search_time;
    time_limits.max_time = l.max_time;
    root_state.fail_low = l.fail_low;
    search_control.stop = 0;
}

bool reset_limits() {
    bool result = search_control.stop != 0;
    search_control.stop = 0;
    root_state.fail_low = 0;
    root_state.infinite = false;
    root_state.request = nullptr;
    return result;
}

// The decision alone, on the given elapsed time: no clock is read.
bool aborts(const Limits& l) {
    set_limits(l);
    apply_time_limits(l.elapsed);
    return reset_limits();
}

// A poll of the input l.elapsed ms after the search started; *moved gets how far the
// clock went on while the poll ran (a loaded machine may stop the test anywhere).
bool polled(const Limits& l, int32_t* moved = nullptr) {
    set_limits(l);
    PipedInput input;
    const int32_t before = get_time();
    root_state.start_time = before - l.elapsed;
    poll_search(*main_searcher);
    if (moved) *moved = ms_since(before);
    return reset_limits();
}

TEST(InputPoll, TimeChecks) {
    EXPECT_FALSE(aborts({false, 1000, 5000, 0, 200}));
    EXPECT_TRUE(aborts({false, 1000, 5000, 0, 1200}));    // past the soft limit
    EXPECT_FALSE(aborts({false, 1000, 5000, 2, 1200}));   // failing low: only the hard limit
    EXPECT_FALSE(aborts({false, 1000, 5000, 1, 4000}));
    EXPECT_TRUE(aborts({false, 1000, 5000, 1, 5100}));
    EXPECT_FALSE(aborts({true, 0, 0, 0, 9000}));          // pondering or analysing
    EXPECT_TRUE(aborts({false, 0, 0, 0, 0}));             // a clock of 0 stops at the first poll
    // The poll applies them on its own clock: only a later clock could change these.
    EXPECT_TRUE(polled({false, 1000, 5000, 0, 1200}));
    EXPECT_TRUE(polled({false, 0, 0, 0, 0}));
    EXPECT_FALSE(polled({true, 0, 0, 0, 9000}));
}

TEST(InputPoll, IntervalFollowsTheNodeRate) {
    struct Case {
        int64_t nodes;
        int elapsed, interval;
    } cases[] = {{1000000, 1000, 100000}, {300000, 1000, 30000}, {1000, 1000, 5000}, {50000000, 1000, 100000}};
    for (const Case& c : cases) {
        main_searcher->nodes = c.nodes;
        int32_t moved = 0;
        polled({true, 0, 0, 0, c.elapsed}, &moved);
        // The clock may move on before the poll reads it: the rate it sees is lower by
        // elapsed / (elapsed + moved) at most.
        EXPECT_LE(poll_interval, c.interval) << c.nodes;
        EXPECT_GE(poll_interval, int(int64_t(c.interval) * c.elapsed / (c.elapsed + moved)) - 1)
            << c.nodes << ", the clock moved " << moved << " ms";
    }
    main_searcher->nodes = 0;
}

TEST(InputPoll, LinesAreInterpretedAndStopTheSearch) {
    set_limits({true, 0, 0, 0, 0});
    root_state.start_time = get_time();
    pv_style = 0;
    {
        PipedInput input;
        input.write_text("pvstyle 1\n");
        poll_search(*main_searcher);
        EXPECT_EQ(pv_style, 1);
        EXPECT_EQ(search_control.stop.load(), 0);
        input.write_text("pvstyle 0\n?\n");
        poll_search(*main_searcher);
        EXPECT_EQ(pv_style, 0);
        EXPECT_NE(search_control.stop.load(), 0);
    }
    reset_limits();
}

}  // namespace
