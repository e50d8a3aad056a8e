// Where vorlane.ini is found (working directory, the user's configuration directory, the
// installed data directory beside the program), paths taken from its directory, and
// the start-up lines held until a program has said something.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

namespace fs = std::filesystem;

const char* fake_library = "knotlib64.so";

// The engine with HOME (and XDG_CONFIG_HOME when given) inside its own directory, so that
// the user's real configuration never counts.
struct Lookup {
    EngineProcess e;
    explicit Lookup(const char* xdg) {
        e.set_env("HOME", (e.dir() + "/home").c_str());
        e.set_env("XDG_CONFIG_HOME", xdg ? (xdg[0] == '/' ? e.dir() + xdg : std::string(xdg)).c_str() : nullptr);
    }
    // The greeting of the ini that was read ("name WHERE" in each), after the start-up.
    std::string greeting(const char* engine = ENGINE_PATH) {
        EXPECT_TRUE(e.start(nullptr, {}, engine));
        e.send("quit");
        for (const std::string& l : e.read_all())
            if (l.rfind("Hello ", 0) == 0) return l;
        return "";
    }
};

struct LookupCase {
    const char* xdg;                       // XDG_CONFIG_HOME (starting with '/': inside the test directory)
    std::vector<std::string> ini_dirs;     // directories with a vorlane.ini that greets with its own name
    const char* expected;
};

}  // namespace

TEST(ConfigLookup, WorkingDirectoryThenConfigurationHomeThenInstalledData) {
    const LookupCase cases[] = {
        {"/xdg", {".", "xdg/vorlane", "home/.config/vorlane"}, "Hello .!"},
        {"/xdg", {"xdg/vorlane", "home/.config/vorlane"}, "Hello xdg/vorlane!"},
        {"/xdg", {"home/.config/vorlane"}, ""},                 // XDG set: ~/.config is not looked at
        {nullptr, {"home/.config/vorlane", "xdg/vorlane"}, "Hello home/.config/vorlane!"},
        {"", {"home/.config/vorlane"}, "Hello home/.config/vorlane!"},        // empty: the default
        {"relative", {"home/.config/vorlane"}, "Hello home/.config/vorlane!"},  // relative: ignored
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.ini_dirs.front());
        Lookup l(c.xdg);
        for (const std::string& d : c.ini_dirs) l.e.write_file(d + "/vorlane.ini", "egbb_load_type 0\nname " + d + "\n");
        EXPECT_EQ(l.greeting(), c.expected);
        EXPECT_EQ(l.e.wait_exit(), std::string(c.expected).empty() ? 1 : 0);
    }
}

// PREFIX/games/vorlane finds PREFIX/share/games/vorlane, after the working directory and
// the configuration home.
TEST(ConfigLookup, InstalledDataBesideTheProgram) {
    Lookup l("/xdg");
    const std::string engine = l.e.path("prefix/games/vorlane");
    l.e.write_file("prefix/games/vorlane", file_bytes(ENGINE_PATH));
    fs::permissions(engine, fs::perms::owner_all);
    l.e.write_file("prefix/share/games/vorlane/vorlane.ini", "egbb_load_type 0\nname installed\n");
    EXPECT_EQ(l.greeting(engine.c_str()), "Hello installed!");
    EXPECT_EQ(l.e.wait_exit(), 0);
}

// The book, the bitbase directory and the log of an ini found elsewhere are taken from
// its directory: the stand-in library records the path it was loaded with, and the log
// lands in that directory's log/.
TEST(ConfigLookup, PathsRelativeToTheIniDirectory) {
    Lookup l("/xdg");
    const std::string cfg = "xdg/vorlane/";
    l.e.write_file(cfg + "vorlane.ini", "ht 1\negbb_path ./egbb/\nlog on\n");
    l.e.write_file(cfg + "log/.keep", "");
    l.e.write_file(cfg + "egbb/" + fake_library, file_bytes(std::string(FAKE_EGBB_DIR) + "/full/" + fake_library));
    ASSERT_TRUE(l.e.start(nullptr));
    l.e.send("uci");
    ASSERT_TRUE(l.e.wait_for("uciok"));
    l.e.send("quit");
    EXPECT_EQ(l.e.wait_exit(), 0);
    EXPECT_EQ(l.e.read_file(cfg + "egbb/loaded"), "./egbb/ 4194304 1\n");
    const std::string log = l.e.read_file(cfg + "log/log000.txt");
    EXPECT_NE(log.find("id name Vorlane"), std::string::npos);
    EXPECT_FALSE(l.e.file_exists("log"));
}

// Started by a program (standard input is a pipe): nothing before the first line. With
// "uci" first the start-up lines go to the log only and "id name" is the first line out;
// with anything else they come first, in order, exactly as before.
TEST(HeldStartup, UciFirstSeesOnlyUciLines) {
    EngineProcess e;
    e.write_file("log/.keep", "");
    ASSERT_TRUE(e.start("log on\nht 1\neht 1\npht 1\nbook off\n"));
    std::string line;
    EXPECT_FALSE(e.read_line(line, 300)) << line;   // a slow machine only makes this surer
    e.send("uci");
    ASSERT_TRUE(e.read_line(line));
    EXPECT_EQ(line, "id name Vorlane 2.6");
    ASSERT_TRUE(e.wait_for("uciok"));
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
    const std::string log = e.read_file("log/log000.txt");
    EXPECT_EQ(log.rfind("ht 16384 X 64 = 1MB\n", 0), 0u) << log;
    EXPECT_LT(log.find("loading_time = 0s\n"), log.find("id name Vorlane"));
}

TEST(HeldStartup, XboardFirstGetsTheStartupLinesFirst) {
    EngineProcess e;
    ASSERT_TRUE(e.start("ht 1\neht 1\npht 1\nbook off\n"));
    std::string line;
    EXPECT_FALSE(e.read_line(line, 300)) << line;
    e.send("xboard");
    e.send("protover 2");
    std::vector<std::string> before;
    ASSERT_TRUE(e.wait_for("feature done=1", wait_ms, &before));
    const std::vector<std::string> start = {"feature done=0",       "ht 16384 X 64 = 1MB", "eht 65536 X 16 = 1MB",
                                            "pht 43690 X 24 = 0MB", "EgbbProbe not Loaded!", "loading_time = 0s"};
    ASSERT_GE(before.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(before.begin(), before.begin() + start.size()), start);
    EXPECT_EQ(before[start.size()].rfind("feature name=1", 0), 0u);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// The missing-ini message is never held: the held line, the message, the end.
TEST(HeldStartup, MissingIniIsPrintedAtOnce) {
    EngineProcess e;
    e.set_env("HOME", (e.dir() + "/home").c_str());
    e.set_env("XDG_CONFIG_HOME", nullptr);
    e.stderr_to("stderr.txt");
    ASSERT_TRUE(e.start(nullptr));
    std::string line;
    ASSERT_TRUE(e.read_line(line));
    EXPECT_EQ(line, "feature done=0");
    ASSERT_TRUE(e.read_line(line));
    EXPECT_EQ(line, "Vorlane.ini not found!");
    EXPECT_EQ(e.wait_exit(), 1);
}
