// Search threads through the real binary: the thread messages of "mt" and "cores",
// and play, pondering and analysis with several threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

// One thread at the start, so the first "mt 4" has slots 1 to 3 to start.
const char* ini = "ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";

// The answer to "name ready" comes after the start-up output, so what a test reads next was caused
// by its own commands.
bool ready(EngineProcess& e, const char* config = ini) {
    if (!e.start(config)) return false;
    e.send("name ready");
    return e.wait_for("Hello ready!");
}

// The lines up to and including `last`.
std::vector<std::string> lines_until(EngineProcess& e, const std::string& last) {
    std::vector<std::string> lines;
    // wait_for collects only the lines before the match, so the match is added here. After a
    // timeout it stays absent and the caller's comparison fails.
    if (e.wait_for(last, wait_ms, &lines)) lines.push_back(last);
    return lines;
}

// The processors count includes the main thread, which has no line of its own: slots {1, 2, 3} go
// with "processors [4]".
std::vector<std::string> thread_lines(const char* sign, const char* verb, std::vector<int> slots,
                                      int processors) {
    std::vector<std::string> out;
    for (int slot : slots) out.push_back(std::string(sign) + " Thread " + std::to_string(slot) + " " + verb + ".");
    out.push_back("processors [" + std::to_string(processors) + "]");
    return out;
}

std::vector<int> range(int from, int to) {   // from .. to, either way
    std::vector<int> out;
    // Both ends are included, and the direction follows from their order: range(31, 1) gives 31,
    // 30 and so on down to 1.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) out.push_back(i);
    return out;
}

}  // namespace

TEST(ThreadsE2e, StartedUpAndEndedDownInSlotOrder) {
    EngineProcess e;
    ASSERT_TRUE(ready(e));
    struct Step {
        const char* command;
        std::vector<std::string> lines;
    };
    // The same cap of 32 that "mt 64" meets below; 32L matches the long from sysconf, as std::min
    // needs equal types.
    const long online = std::min(sysconf(_SC_NPROCESSORS_ONLN), 32L);
    // The order matters, as each step starts from the thread count the one before left. After "mt
    // 4", "mt 2" ends slots 3 and 2; "mt 64" then starts 2 to 31. An unchanged count prints only
    // the processors line, and "mt 0" counts as 1.
    const Step steps[] = {
        {"mt 4", thread_lines("+", "started", {1, 2, 3}, 4)},
        {"mt 2", thread_lines("-", "terminated", {3, 2}, 2)},
        {"mt 2", thread_lines("", "", {}, 2)},
        {"mt 64", thread_lines("+", "started", range(2, 31), 32)},
        {"mt 1", thread_lines("-", "terminated", range(31, 1), 1)},
        {"mt 0", thread_lines("", "", {}, 1)},
        {"cores 4", thread_lines("+", "started", {1, 2, 3}, 4)},
        {"mt 1", thread_lines("-", "terminated", {3, 2, 1}, 1)},
        {"mt auto", thread_lines("+", "started", range(1, int(online) - 1), int(online))},
    };
    for (const Step& s : steps) {
        e.send(s.command);
        EXPECT_EQ(lines_until(e, s.lines.back()), s.lines) << s.command;
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(ThreadsE2e, AnnouncesSmpAndTakesTheGuiCores) {
    EngineProcess e;
    ASSERT_TRUE(ready(e));
    e.send("protover 2");
    std::vector<std::string> features;
    ASSERT_TRUE(e.wait_for("feature done=1", wait_ms, &features));
    bool smp = false;
    for (const std::string& f : features) smp |= f.find("smp=1") != std::string::npos;
    EXPECT_TRUE(smp);
    e.send("cores 4");
    EXPECT_EQ(lines_until(e, "processors [4]"), thread_lines("+", "started", {1, 2, 3}, 4));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// Four threads: a game move, pondering stopped by "new", analysis with its status line,
// and "mt" refused while a search runs.
TEST(ThreadsE2e, PlayPonderAndAnalyseWithFourThreads) {
    EngineProcess e;
    ASSERT_TRUE(ready(e, "ht 4\neht 1\npht 1\nmt 4\nbook off\negbb_load_type 0\nsmp_depth 2\n"));
    e.send("new");
    e.send("sd 7");
    e.send("go");
    ASSERT_TRUE(e.wait_for("move ", wait_ms, nullptr, true));

    e.send("new");
    e.send("hard");
    // Deep enough that the ponder search should still be running when "mt 2" arrives.
    e.send("sd 30");
    e.send("level 0 0:30 0");
    e.send("e2e4");
    ASSERT_TRUE(e.wait_for("move ", wait_ms, nullptr, true));   // then it ponders
    e.send("mt 2");
    // The refusal shows that pondering is under way, and it leaves all four threads for the last
    // check.
    EXPECT_TRUE(e.wait_for("Error (command not legal now): mt"));
    e.send("new");
    e.send("easy");

    e.send("setboard r1bqkb1r/1ppp1ppp/p1n5/1B2p3/3Pn3/5N2/PPP2PPP/RNBQ1RK1 w kq - 0 1");
    e.send("analyze");
    std::vector<std::string> thinking;
    // Analysis has to be running before "." can ask for its status.
    ASSERT_TRUE(e.wait_for("9 ", wait_ms, &thinking, true));
    e.send(".");
    EXPECT_TRUE(e.wait_for("stat01: ", wait_ms, nullptr, true));
    e.send("exit");
    // Waiting for this line lets the analysis finish first, since "mt" is refused during a search.
    EXPECT_TRUE(e.wait_for("lazy_eval = ", wait_ms, nullptr, true));
    e.send("mt 1");
    EXPECT_EQ(lines_until(e, "processors [1]"), thread_lines("-", "terminated", {3, 2, 1}, 1));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}
