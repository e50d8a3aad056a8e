// The evaluation commands through the real binary: runeval over the symmetry fixture,
// score, and the cache sizing replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

struct Engine {
    EngineProcess e;
    explicit Engine(const char* ini = "") {
        EXPECT_TRUE(e.start(ini));
        e.send("xboard");   // the start-up lines are held until the first line, as under xboard
        EXPECT_TRUE(e.wait_for("loading_time = 0s"));
    }
    std::string next() {
        std::string line;
        EXPECT_TRUE(e.read_line(line));
        return line;
    }
    std::string reply(const std::string& command) {
        e.send(command);
        return next();
    }
};

TEST(EvalCommands, RunevalOverTheFixtureFindsNoAsymmetry) {
    Engine g;
    g.e.send("runeval " FIXTURES_DIR "/eval_positions.epd");
    // The board printed by "d" marks where runeval's output ends.
    g.e.send("d");
    std::vector<std::string> lines;
    ASSERT_TRUE(g.e.wait_for("\tRNBQKBNR", wait_ms, &lines));   // the board afterwards: the start position
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "******************************************");
    int positions = 0;
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("WRONG RESULT"), std::string::npos) << l;
        // Counts result lines such as "*1* 0" but not the row of stars that heads the output.
        if (l.size() > 1 && l[0] == '*' && l[1] != '*') ++positions;
    }
    EXPECT_GT(positions, 3000);
    std::string fen;
    ASSERT_TRUE(g.e.read_line(fen));
    EXPECT_EQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST(EvalCommands, RunevalReportsBadLinesAndMissingFiles) {
    Engine g;
    g.e.send("runeval " FIXTURES_DIR "/eval_runeval.epd");
    EXPECT_EQ(g.next(), "******************************************");
    // Only the number is compared, not the score. The bad line below still uses up number 3, so
    // the next position is 4.
    EXPECT_EQ(g.next().substr(0, 4), "*1* ");
    EXPECT_EQ(g.next(), "*2* 0");   // bare kings; the blank and the comment line are skipped
    EXPECT_EQ(g.next(), "Error (bad FEN): position 3: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - ");
    EXPECT_EQ(g.next(), "*4* 0");   // the a-pawn with the wrong bishop
    EXPECT_EQ(g.reply("runeval no_such_file.epd"), "epd file not found!");
}

TEST(EvalCommands, ScoreAndSizing) {
    Engine g;
    EXPECT_EQ(g.reply("score"), "score = 0");
    g.e.send("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    EXPECT_EQ(g.reply("score"), "bitbase_score = 99999");
    EXPECT_EQ(g.reply("eht 1"), "eht 65536 X 16 = 1MB");
    // 1048576 / 24 is rounded down to 43690 entries, which fill 1048560 bytes, just short of a
    // megabyte, hence 0MB. In the same way 16 gives 15MB, while 65536 entries of 16 bytes make
    // exactly 1MB.
    EXPECT_EQ(g.reply("pht 1"), "pht 43690 X 24 = 0MB");
    EXPECT_EQ(g.reply("pht 16"), "pht 699050 X 24 = 15MB");
    // The refused size leaves the 1MB table from "eht 1" in place, and the engine still quits
    // normally.
    EXPECT_EQ(g.reply("eht 2000000000"), "Error (out of memory): eht 2000000000, table kept at 1MB");
    g.e.send("quit");
    EXPECT_EQ(g.e.wait_exit(), 0);
}

}  // namespace
