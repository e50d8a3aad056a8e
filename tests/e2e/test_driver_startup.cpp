// Start-up, configuration file, command line, log files and the end of the run.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/engine_process.h"

namespace {

// Runs the real engine as a child process and compares its output, line by line and in order, with
// what each start-up stage should write. The stages follow one another: "feature done=0", the
// configuration file, the loader, the command-line words, then standard input until quit or its
// end. Most cases go through run, which feeds in the whole input and collects the output, while
// with_start puts the fixed first lines in front of the expected ones. loader_lines is what the
// loader writes when it finds no usable library. The log tests read the files left behind instead.
const std::vector<std::string> loader_lines = {"EgbbProbe not Loaded!", "loading_time = 0s"};

// The second insert lands in front of the first: with_start({"Bye Bye"}) gives "feature done=0",
// the two loader lines, then "Bye Bye". It suits only runs whose configuration file prints
// nothing, because output from that file comes before the loader lines.
std::vector<std::string> with_start(std::vector<std::string> lines) {
    lines.insert(lines.begin(), loader_lines.begin(), loader_lines.end());
    lines.insert(lines.begin(), "feature done=0");
    return lines;
}

// Runs the engine to the end of its input and returns every line it wrote.
std::vector<std::string> run(EngineProcess& e, const char* ini, const std::string& input,
                             const std::vector<std::string>& args = {}, int* status = nullptr) {
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns one.
    EXPECT_TRUE(e.start(ini, args));
    e.send_raw(input);
    // Without the end of input, an engine that is sent no quit would go on waiting for commands
    // and read_all would not finish.
    e.close_input();
    std::vector<std::string> lines = e.read_all();
    int s = e.wait_exit();
    if (status) *status = s;
    // Checked here so that callers that pass no status still fail on a bad exit.
    EXPECT_EQ(s, 0);
    return lines;
}

}  // namespace

// Found nowhere (the configuration homes empty, no installed data beside the program):
// the two lines, where it looked on standard error, and a failure's exit status.
TEST(DriverStartup, WithoutIniTwoLinesWhereItLookedAndStatusOne) {
    EngineProcess e;
    e.set_env("HOME", (e.dir() + "/home").c_str());
    e.set_env("XDG_CONFIG_HOME", nullptr);
    e.stderr_to("stderr.txt");
    ASSERT_TRUE(e.start(nullptr));
    EXPECT_EQ(e.read_all(), (std::vector<std::string>{"feature done=0", "Vorlane.ini not found!"}));
    EXPECT_EQ(e.wait_exit(), 1);
    const std::string build(BUILD_DIR);
    const std::string prefix = build.substr(0, build.rfind('/'));
    EXPECT_EQ(e.read_file("stderr.txt"), "vorlane.ini was looked for in:\n  " + e.dir() + "\n  " + e.dir() +
                                             "/home/.config/vorlane\n  " + prefix + "/share/games/vorlane\n");
    EXPECT_FALSE(e.file_exists("log"));
}

TEST(DriverStartup, QuitAndEndOfInputBothEndWithStatusZero) {
    {
        EngineProcess e;
        // The name after quit must give no greeting. The next case has no quit, and its end of
        // input brings no "Bye Bye".
        EXPECT_EQ(run(e, "", "quit\nname never\n"), with_start({"Bye Bye"}));
    }
    {
        EngineProcess e;
        EXPECT_EQ(run(e, "", "name x\n"), with_start({"Hello x!"}));
    }
    {
        EngineProcess e;   // quit in the configuration file: the loader never runs
        EXPECT_EQ(run(e, "quit\n", ""), (std::vector<std::string>{"feature done=0", "Bye Bye"}));
    }
}

// A GUI sends the opponent's whole name on one line; none of its words is a command.
TEST(DriverStartup, NameFromTheGuiIsTheRestOfItsLine) {
    {
        EngineProcess e;
        // The second name shows that a run of spaces shrinks to one. The third is still answered,
        // so the "quit" inside the second was not carried out.
        EXPECT_EQ(run(e, "", "name Phalanx XXV\nname  go  new quit\nname x\n"),
                  with_start({"Hello Phalanx XXV!", "Hello go new quit!", "Hello x!"}));
    }
    {
        EngineProcess e;   // in the configuration file a name is one word
        EXPECT_EQ(run(e, "name a\nname b\n", "quit\n"),
                  (std::vector<std::string>{"feature done=0", "Hello a!", "Hello b!", loader_lines[0], loader_lines[1],
                                            "Bye Bye"}));
    }
}

TEST(DriverStartup, ProtoverGivesFeaturesThenDoneAfterTheLoader) {
    const std::vector<std::string> features = {
        "feature name=1 myname=\"Vorlane_2.6\"",
        "feature sigint=0 sigterm=0",
        "feature setboard=1 draw=0 colors=0",
        "feature variants=\"normal,fischerandom\"",
        "feature smp=1 memory=0 egt=\"vorlane\"",
        "feature option=\"log -check 0\"",
        "feature option=\"clear_hash -button\"",
        "feature option=\"resign -spin 800 100 30000\"",
        "feature option=\"smp_depth -spin 4 1 10\"",
        "feature option=\"cluster_depth -spin 1 8 16\"",
        "feature option=\"message_poll_nodes -spin 200 10 20000\"",
        "feature option=\"MultiPV -spin 1 1 256\"",
        "feature option=\"limit_strength -check 0\"",
        "feature option=\"elo -spin 1500 1350 1950\"",
        "feature exclude=1",
    };
    {
        EngineProcess e;
        std::vector<std::string> expected = features;
        expected.push_back("feature done=1");
        EXPECT_EQ(run(e, "", "xboard\nprotover 2\n"), with_start(expected));
    }
    {
        // Given in the configuration file, before the loader starts: "feature done=1"
        // waits until the loader (slow here) has finished.
        EngineProcess e;
        e.write_file("egbb/slow", "");
        std::ifstream lib(std::string(FAKE_EGBB_DIR) + "/full/knotlib64.so");
        std::string name = lib ? "knotlib64.so" : "knotlib.so";
        e.write_file("egbb/" + name, file_bytes(std::string(FAKE_EGBB_DIR) + "/full/" + name));
        std::vector<std::string> expected = {"feature done=0"};
        expected.insert(expected.end(), features.begin(), features.end());
        expected.push_back("loading_time = 0s");
        expected.push_back("feature done=1");
        std::vector<std::string> lines = run(e, "protover 2\n", "");
        // The load takes 0.3 s; on a loaded machine the whole seconds it reports may be more.
        if (lines.size() == expected.size() &&
            std::regex_match(lines[lines.size() - 2], std::regex(R"(loading_time = \d+s)")))
            lines[lines.size() - 2] = "loading_time = 0s";
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(e.read_file("egbb/loaded"), "./egbb/ 4194304 1\n");
    }
}

TEST(DriverStartup, LibraryWithoutProbeIsNeverCalled) {
    EngineProcess e;
    std::ifstream lib(std::string(FAKE_EGBB_DIR) + "/partial/knotlib64.so");
    std::string name = lib ? "knotlib64.so" : "knotlib.so";
    e.write_file("bb/" + name, file_bytes(std::string(FAKE_EGBB_DIR) + "/partial/" + name));
    // The output is the same as with no library at all. The file "loaded", which the full
    // library's run above leaves in its directory, must be missing here.
    EXPECT_EQ(run(e, "egbb_path ./bb\n", ""), with_start({}));
    EXPECT_FALSE(e.file_exists("bb/loaded"));
}

TEST(DriverStartup, IniCommentsOnlyInTheFirstColumnAndArgumentsOnLaterLines) {
    EngineProcess e;
    // " #x" starts with a space, so it is a word and not a comment. The two "name" words that end
    // a line take "e" and "g" from the line after, and the resign option is accepted silently.
    const char* ini =
        "name a\n"
        "#name b\n"
        "/name c\n"
        "\n"
        " #x\n"
        "name\n"
        "e\n"
        "option resign=300 name f name\n"
        "g\n";
    EXPECT_EQ(run(e, ini, ""), (std::vector<std::string>{"feature done=0", "Hello a!", "Error (unknown command): #x", "Hello e!", "Hello f!",
                                                          "Hello g!", loader_lines[0], loader_lines[1]}));
}

TEST(DriverStartup, IniLinesLongerThanOneReadKeepTheirShape) {
    // A comment longer than one read stays a comment to its end; a line of exactly 255
    // characters keeps its line end.
    std::string long_comment = "#" + std::string(300, 'c') + " name leaked\n";
    // "name " is 5 characters and the word 250, which makes 255 before the line end. If that line
    // end were lost, the next "name" would run into the word.
    std::string exact = "name " + std::string(250, 'e') + "\n";
    std::string ini = long_comment + exact + "name next\n/" + std::string(600, '/') + "name leaked\n";
    EngineProcess e;
    EXPECT_EQ(run(e, ini.c_str(), ""), (std::vector<std::string>{"feature done=0", "Hello " + std::string(250, 'e') + "!",
                                                                  "Hello next!", loader_lines[0], loader_lines[1]}));
}

TEST(DriverStartup, LongIniIsInterpretedCommandByCommand) {
    // Far beyond one 2048-byte buffer and 255 words, with every command split from its
    // argument by a line end so that chunk boundaries fall between them too.
    std::string ini;
    std::vector<std::string> expected = {"feature done=0"};
    for (int i = 0; i < 700; i++) {
        char text[32];
        // The precision i % 7 cuts the x's to 0 to 6, so lengths vary and boundaries fall at
        // shifting places. For i = 9 the word is "w9xx", written as "name", a line end and "w9xx".
        std::snprintf(text, sizeof text, "w%d%.*s", i, i % 7, "xxxxxx");
        std::string word = text;
        // Even rounds add xboard, which prints nothing, so exactly one greeting per round is
        // expected and a lost or torn command shows up at its place.
        ini += (i % 2 ? "name\n" : "name ") + word + (i % 2 ? "\n" : " xboard\n");
        expected.push_back("Hello " + word + "!");
    }
    expected.insert(expected.end(), loader_lines.begin(), loader_lines.end());
    EngineProcess e;
    EXPECT_EQ(run(e, ini.c_str(), ""), expected);
}

TEST(DriverStartup, CommandLineAfterTheLoaderAndLongOnesWhole) {
    {
        EngineProcess e;
        // A command may be spread over two arguments or held whole in one. Both are carried out
        // before the first line of input, so z comes last.
        EXPECT_EQ(run(e, "", "name z\n", {"name", "x", "name y"}), with_start({"Hello x!", "Hello y!", "Hello z!"}));
    }
    {
        EngineProcess e;
        std::vector<std::string> args;
        std::vector<std::string> expected;
        // 400 pairs make 800 words and over 4600 characters, so the command line too is longer
        // than the 2048 bytes and 255 words named above.
        for (int i = 0; i < 400; i++) {
            args.push_back("name");
            args.push_back("arg" + std::to_string(i));
            expected.push_back("Hello arg" + std::to_string(i) + "!");
        }
        EXPECT_EQ(run(e, "", "", args), with_start(expected));
    }
}

TEST(DriverStartup, InputLinesSplitIntoWordsAndLongLinesInPieces) {
    EngineProcess e;
    std::string long_word(300, 'q');
    // Tab, carriage return and the "=" of an option separate words. The long line is cut after 255
    // characters: "name " and 250 q's, then the other 50 as a command of their own. Unlike in the
    // configuration file, a final "name" does not wait for the next line.
    std::vector<std::string> lines = run(e, "", "name\tn1\r\noption name=n2\n\n   \nname " + long_word + "\nfoo\nname\n");
    EXPECT_EQ(lines, with_start({"Hello n1!", "Hello n2!", "Hello " + long_word.substr(0, 250) + "!",
                                 "Error (unknown command): " + long_word.substr(250), "Error (unknown command): foo",
                                 "Error (missing argument): name"}));
}

// A UTF-8 byte-order mark in front of the input is skipped; a carriage return alone
// ends a line (CR LF gives one more, empty line).
TEST(DriverStartup, ByteOrderMarkAndCarriageReturnLineEnds) {
    EngineProcess e;
    EXPECT_EQ(run(e, "", "\xEF\xBB\xBFname a\rname b\rfoo\r\nname c\n"),
              with_start({"Hello a!", "Hello b!", "Error (unknown command): foo", "Hello c!"}));
}

TEST(DriverStartup, OptionsAndSettingsCommands) {
    EngineProcess e;
    // "cores 1" stops the thread that "mt 2" started, so the following "mt 1" only reports the
    // count. accepted swallows its argument, and a path of 242 characters or fewer, here 240, is
    // taken without a word.
    std::vector<std::string> lines =
        run(e, "", "smp_depth 6\noption smp_depth=3\nmt 2\ncores 1\nmt 1\naccepted setboard\nname new\n"
                   "egbb_path " + std::string(240, 'p') + "\n");
    EXPECT_EQ(lines, with_start({"SMP_SPLIT_DEPTH = 6", "SMP_SPLIT_DEPTH = 3", "+ Thread 1 started.", "processors [2]",
                                 "- Thread 1 terminated.", "processors [1]", "processors [1]", "Hello new!"}));
}

TEST(DriverStartup, TooLongBitbaseDirectoryIsRefusedWithOneLine) {
    EngineProcess e;
    // This path has 254 characters and is refused only by the loader, whose line replaces the
    // usual one. The second, with 402, is refused when the command is read, and the loader then
    // runs as usual.
    std::string dir = "./" + std::string(252, 'd');
    EXPECT_EQ(run(e, ("egbb_path " + dir + "\n").c_str(), ""),
              (std::vector<std::string>{"feature done=0", "egbb_path too long: EgbbProbe not Loaded!",
                                        "loading_time = 0s"}));
    EngineProcess f;
    EXPECT_EQ(run(f, ("egbb_path ./" + std::string(400, 'd') + "\n").c_str(), ""),
              (std::vector<std::string>{"feature done=0", "egbb_path too long!", loader_lines[0], loader_lines[1]}));
}

TEST(DriverStartup, HelpListsEveryCommandAndStaysOutOfTheLog) {
    EngineProcess e;
    e.write_file("log/.keep", "");
    std::vector<std::string> lines = run(e, "log on\n", "help\n");
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[3], ". -- Send a search status update while analyzing.");
    EXPECT_EQ(lines.back(), "xboard -- Request xboard mode (the default).");
#ifdef ENGINE_HAS_CLUSTER
    EXPECT_EQ(lines.size(), 3u + 63 + 7 + 6);   // the cluster build's "cluster" besides
#else
    EXPECT_EQ(lines.size(), 3u + 62 + 7 + 6);   // 64 entries, two of them over several lines
#endif
    std::string log = e.read_file("log/log000.txt");
    EXPECT_EQ(log.find("Move now"), std::string::npos);
    EXPECT_NE(log.find("help\n"), std::string::npos);
}

// The log: deleted unless switched on by the configuration file or the command line.
TEST(DriverLog, DeletedUnlessSwitchedOnAtStartUp) {
    {
        EngineProcess e;
        e.write_file("log/log000.txt", "old");
        // log000.txt is taken, so this run would use log001.txt. The "log on" from the input comes
        // too late to keep it.
        run(e, "log off\n", "log on\nname x\n");
        EXPECT_TRUE(e.file_exists("log/log000.txt"));
        EXPECT_FALSE(e.file_exists("log/log001.txt"));   // made and deleted again
    }
    {
        EngineProcess e;   // no log directory: the run goes on
        EXPECT_EQ(run(e, "log on\n", "name x\n"), with_start({"Hello x!"}));
    }
    {
        EngineProcess e;
        e.write_file("log/.keep", "");
        run(e, "", "name x\n", {"log", "on"});
        EXPECT_TRUE(e.file_exists("log/log000.txt"));
    }
    {
        EngineProcess e;
        e.write_file("log/.keep", "");
        run(e, "option log=1\n", "");
        EXPECT_TRUE(e.file_exists("log/log000.txt"));
    }
}

TEST(DriverLog, HoldsOutputAfterTheSwitchSeparatorAndStampedInput) {
    EngineProcess e;
    e.write_file("log/.keep", "");
    run(e, "name before\nlog on\nname after\n", "name line\n\nquit\n", {"name", "arg"});
    std::string log = e.read_file("log/log000.txt");
    // regex_match must cover the whole file, so an extra line fails too. "Hello before!" is absent
    // because the log was still off; commands from the file and the arguments leave only their
    // output, while input lines, even the blank one, are stamped.
    std::regex expected(
        "Hello after!\n"
        "EgbbProbe not Loaded!\n"
        "loading_time = 0s\n"
        "Hello arg!\n"
        "==============================\n"
        "<\\d{12}>name line\n"
        "Hello line!\n"
        "<\\d{12}>\n"
        "<\\d{12}>quit\n"
        "Bye Bye\n");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST(DriverLog, AllThousandNamesTakenStartsAgainAtZero) {
    EngineProcess e;
    char name[32];
    for (int i = 0; i < 1000; i++) {
        std::snprintf(name, sizeof name, "log/log%03d.txt", i);
        e.write_file(name, "old");
    }
    run(e, "log on\n", "name x\n");
    // The 22 characters are the loader's first line with its line end, so the new log replaced
    // "old" and was not added to it. The other old logs are cleared away, checked at 001 and 999.
    EXPECT_EQ(e.read_file("log/log000.txt").substr(0, 22), "EgbbProbe not Loaded!\n");
    EXPECT_FALSE(e.file_exists("log/log001.txt"));
    EXPECT_FALSE(e.file_exists("log/log999.txt"));
}
