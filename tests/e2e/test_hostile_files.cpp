// Files in the engine's directory that are damaged or no files at all: a cut bitbase
// library, a FIFO or a directory where a book should be. The engine must answer,
// refuse them with one line and leave no half-written book behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "tests/e2e/engine_process.h"

namespace {

const std::string fixtures = FIXTURES_DIR;

// The protover reply, "feature done=1" last.
bool answers_protover(EngineProcess& e, std::vector<std::string>* before) {
    e.send("protover 2");
    return e.wait_for("feature done=1", wait_ms, before);
}

TEST(HostileFiles, CutBitbaseLibraryIsNotLoaded) {
    // The first 20000 bytes of the built library, as a copy broken off would leave it.
    std::string name = "knotlib64.so";
    std::string library = file_bytes(std::string(BUILD_DIR) + "/knotlib/" + name);
    if (library.empty()) library = file_bytes(std::string(BUILD_DIR) + "/knotlib/" + (name = "knotlib.so"));
    ASSERT_GT(library.size(), 20000u);
    EngineProcess e;
    e.write_file("egbb/" + name, library.substr(0, 20000));
    ASSERT_TRUE(e.start(""));
    std::vector<std::string> lines;
    ASSERT_TRUE(answers_protover(e, &lines));
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"feature done=0", "EgbbProbe not Loaded!", "loading_time = 0s"}));
    e.send("sd 2");
    e.send("go");
    ASSERT_TRUE(e.wait_for("move ", wait_ms, nullptr, true));
    e.send("quit");
    EXPECT_TRUE(e.wait_for("Bye Bye"));
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(HostileFiles, FifoBookDoesNotBlockStartUp) {
    EngineProcess e;
    ASSERT_EQ(mkfifo(e.path("book.dat").c_str(), 0600), 0);
    ASSERT_TRUE(e.start(""));
    std::vector<std::string> lines;
    ASSERT_TRUE(answers_protover(e, &lines));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "book file book.dat is not a regular file!");
    e.send("quit");
    EXPECT_TRUE(e.wait_for("Bye Bye"));
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(HostileFiles, MergeWithADirectoryEndsAtOnceWithoutOutput) {
    EngineProcess e;
    e.write_file("games.pgn", file_bytes(fixtures + "/book_games.pgn"));
    e.write_file("books/.keep", "");
    ASSERT_TRUE(e.start(""));
    e.send("build games.pgn a.dat 100 20 both");
    ASSERT_TRUE(e.wait_for("Finished"));
    e.send("merge books a.dat out.dat 1 1");
    e.send("merge a.dat books out.dat 1 1");
    e.send("quit");
    std::vector<std::string> lines;
    ASSERT_TRUE(e.wait_for("Bye Bye", wait_ms, &lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"book file books is not a regular file!",
                                               "book file books is not a regular file!"}));
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_FALSE(e.file_exists("out.dat"));
}

// The book the engine has open, replaced by build and by merge: "book" shows the new one.
TEST(HostileFiles, BuildAndMergeIntoTheOpenBookShowTheNewBook) {
    EngineProcess e;
    e.write_file("games.pgn", file_bytes(fixtures + "/book_games.pgn"));
    e.write_file("other.pgn", "[Result \"1-0\"]\n1. c4 c5 1-0\n");
    ASSERT_TRUE(e.start(""));
    // Runs a book command, then lists the book moves of the start position (the build
    // leaves the board at the end of its last game).
    auto book_after = [&](const std::string& command) {
        e.send(command);
        std::vector<std::string> lines;
        if (!e.wait_for("Finished")) return lines;
        e.send("new");
        e.send("book");
        e.send("name x");
        e.wait_for("Hello x!", wait_ms, &lines);
        return lines;
    };
    std::vector<std::string> lines = book_after("build games.pgn book.dat 100 20 both");
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1].substr(0, 6), " e2-e4");
    EXPECT_EQ(lines[2].substr(0, 6), " d2-d4");

    lines = book_after("build other.pgn book.dat 100 20 both");
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1].substr(0, 15), " c2-c4        1");

    e.send("build games.pgn a.dat 100 20 both");
    ASSERT_TRUE(e.wait_for("Finished"));
    lines = book_after("merge a.dat a.dat ./book.dat 1 1");
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1].substr(0, 15), " e2-e4        6");
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
