// Inputs the fuzz targets found to hang or crash the engine, as end-to-end cases.
#include <gtest/gtest.h>

#include "tests/e2e/engine_process.h"

namespace {

// "st" or "level" read while a fixed-depth search runs set the depth limit back to 64
// in a search without a time limit: it never ended. The running search keeps its limit.
TEST(FuzzFindings, ClockCommandsDuringAFixedDepthSearchDoNotLiftItsDepth) {
    for (const char* command : {"st 1", "level 40 5 0"}) {
        SCOPED_TRACE(command);
        EngineProcess e;
        ASSERT_TRUE(e.start(""));
        e.send("sd 6");
        e.send("go");
        e.send(command);
        std::vector<std::string> lines;
        ASSERT_TRUE(e.wait_for("move ", wait_ms, &lines, true));
        for (const std::string& l : lines) EXPECT_NE(l.substr(0, 2), "7 ") << l;   // no seventh iteration
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
    }
}

}  // namespace
