// Word splitting, the interpreter's argument handling, long command texts, and the
// clock and option commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "driver/command_stream.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "search/threads.h"
#include "test_support.h"

namespace {

// Owns the text that the word list points into: tokenize works on it in place, so the pointers
// hold only as long as this object, and a copy would still point into the first one's text.
// tokenize's result includes the closing null entry, hence the - 1.
struct Words {
    std::string text;
    char* list[max_words];
    int count;
    explicit Words(const std::string& t) : text(t) { count = tokenize(text.data(), list) - 1; }
};

}  // namespace

// Space, tab, carriage return, newline and '=' all separate, and a run of them counts once, at the
// ends too. So "=name==x" gives two words and a text of separators none.
TEST(DriverTokenize, SplitsAtEverySeparatorRun) {
    Words w(" option\tresign=500\r\n =name==x ");
    ASSERT_EQ(w.count, 5);
    EXPECT_STREQ(w.list[0], "option");
    EXPECT_STREQ(w.list[1], "resign");
    EXPECT_STREQ(w.list[2], "500");
    EXPECT_STREQ(w.list[3], "name");
    EXPECT_STREQ(w.list[4], "x");
    EXPECT_EQ(w.list[5], nullptr);
    EXPECT_EQ(Words(" \t=\r\n").count, 0);
    std::string many;
    // 300 words are more than the list takes; the last slot is kept for the null that ends it, and
    // the words beyond are left out.
    for (int i = 0; i < 300; i++) many += "w ";
    Words m(many);
    EXPECT_EQ(m.count, max_words - 1);   // the list never overflows
    EXPECT_EQ(m.list[max_words - 1], nullptr);
}

// The millisecond clock is cut to 32 bits and wraps every 49.7 days; a span across the
// wrap must come out as the time that passed.
TEST(DriverClock, DifferencesHoldAcrossTheWrap) {
    // In the second case 5 steps lead to INT32_MAX, one more wraps to INT32_MIN and 4 follow: 10
    // ms. A plain 64-bit difference would give -4294967286. The last case swaps the two times and
    // must give -10, so the sign survives the wrap as well.
    struct Case { int32_t later, earlier, want; };
    const Case cases[] = {
        {1500, 500, 1000},
        {INT32_MIN + 4, INT32_MAX - 5, 10},
        {5, -5, 10},
        {INT32_MAX - 5, INT32_MIN + 4, -10},
    };
    for (const Case& c : cases) EXPECT_EQ(clock_diff(c.later, c.earlier), c.want) << c.later << " " << c.earlier;
}

// The names a help line is about: its first word ("mt/cores" names two).
std::vector<std::string> help_names(const std::string& line) {
    // A line without a space or newline is taken whole, since substr accepts npos as its length.
    const std::string first = line.substr(0, line.find_first_of(" \n"));
    std::vector<std::string> names;
    for (size_t from = 0;;) {
        const size_t slash = first.find('/', from);
        // For "mt/cores" the first round takes "mt" and moves from to 3; the second finds no
        // slash, and the huge length is cut at the end of the word, giving "cores".
        names.push_back(first.substr(from, slash - from));
        if (slash == std::string::npos) return names;
        from = slash + 1;
    }
}

// Compares both ways, so a command added to the table needs a help line and a help line needs a
// command. Both lists end at the first null.
TEST(DriverInterpreter, HelpNamesEveryCommandOfTheTable) {
    std::set<std::string> helped, table;
    for (int i = 0; help_line(i); i++)
        for (const std::string& name : help_names(help_line(i))) helped.insert(name);
    for (int i = 0; command_name(i); i++) table.insert(command_name(i));
    for (const std::string& name : table) EXPECT_TRUE(helped.count(name)) << "no help line for " << name;
    for (const std::string& name : helped) EXPECT_TRUE(table.count(name)) << "help for no command: " << name;
    EXPECT_EQ(help_names("mt/cores auto -- Automatically detect number of threads"),
              (std::vector<std::string>{"mt", "cores"}));
}

TEST(DriverInterpreter, MissingArgumentsAreReportedAndChangeNothing) {
    clock_settings = ClockSettings{};
    bool r = false;
    // level has two of its three arguments. None of them is applied: the moves stay at the default
    // 10 and not 40. The result is true because a missing argument is reported but does not stop
    // the interpreter.
    EXPECT_EQ(run_command("level 40 5", &r), "Error (missing argument): level\n");
    EXPECT_TRUE(r);
    EXPECT_EQ(clock_settings.moves_per_control, 10);
    EXPECT_EQ(run_command("name"), "Error (missing argument): name\n");
    EXPECT_EQ(run_command("egtpath vorlane"), "Error (missing argument): egtpath\n");
    EXPECT_EQ(run_command("setboard 8/8/8/8/8/8/8/K6k w -"), "Error (missing argument): setboard\n");
    // Commands ahead of the incomplete one have already run, so the greeting comes before the
    // error.
    EXPECT_EQ(run_command("name a st"), "Hello a!\nError (missing argument): st\n");
    // Unlike the commands above, a bare result prints no error.
    EXPECT_EQ(run_command("result"), "");
    EXPECT_EQ(game_result, 0);
}

TEST(DriverInterpreter, UnknownWordsOptionsAndReplies) {
    resign_value = 600;
    // '=' is a separator, so the command sees the words option, resign and 300.
    EXPECT_EQ(run_command("option resign=300"), "");
    EXPECT_EQ(resign_value, 300);
    // An argument is taken as it stands even if it is a command's name: new starts no game here,
    // and quit below does not end anything. An unknown word is skipped alone, and reading goes on
    // at the next one.
    EXPECT_EQ(run_command("name new"), "Hello new!\n");
    EXPECT_EQ(run_command("bogus name quit"), "Error (unknown command): bogus\nHello quit!\n");
    EXPECT_EQ(run_command("smp_depth 7"), "SMP_SPLIT_DEPTH = 7\n");
    EXPECT_EQ(smp_depth, 7);
    smp_depth = 4;
    // Starts the search at size - 2 to pass over the newline that ends the output; otherwise it
    // would find that one and return an empty line.
    auto last_line = [](const std::string& out) {
        size_t at = out.rfind('\n', out.size() - 2);
        return at == std::string::npos ? out : out.substr(at + 1);
    };
    // The number of processors is capped at 32, for a given number as well as for auto, which is
    // why the expected value takes the minimum too. The closing "mt 1" leaves a single processor
    // set for the tests that follow.
    EXPECT_EQ(last_line(run_command("mt 64")), "processors [32]\n");
    const long online = std::min(sysconf(_SC_NPROCESSORS_ONLN), 32L);
    EXPECT_EQ(last_line(run_command("cores auto")), "processors [" + std::to_string(online) + "]\n");
    EXPECT_EQ(last_line(run_command("mt 1")), "processors [1]\n");
    // Silence proves that accepted and rejected each take a word: if accepted did not, "name
    // rejected" would print a greeting.
    EXPECT_EQ(run_command("accepted name rejected setboard xboard computer post nopost random"), "");
    // The logging switch is global, so its value is put back after the three ways to set it.
    bool saved = log_on;
    run_command("option log=1");
    EXPECT_TRUE(log_on);
    run_command("log off");
    EXPECT_FALSE(log_on);
    run_command("log on");
    EXPECT_TRUE(log_on);
    log_on = saved;
    ponder_enabled = false;
    run_command("hard");
    EXPECT_TRUE(ponder_enabled);
    run_command("easy");
    EXPECT_FALSE(ponder_enabled);
}

// The words after the result belong to its comment, so "name x" in the first case must not greet
// anyone.
TEST(DriverInterpreter, ResultTakesTheRestAsItsComment) {
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"result 1-0 {White mates} name x", 1}, {"result 0-1", 2}, {"result 1/2-1/2 {draw}", 3},
                 {"result * {unfinished}", 0}, {"result 1-1", 0}};
    for (const Case& c : cases) {
        // Starts from 7, a value no case expects, so that the 0 for "*" and for the unreadable
        // "1-1" is seen to be written and not left over.
        game_result = 7;
        EXPECT_EQ(run_command(c.text), "");
        EXPECT_EQ(game_result, c.result) << c.text;
    }
    game_result = 0;
}

TEST(DriverInterpreter, ForceGoAndExit) {
    engine_side = 1;
    run_command("force");
    EXPECT_EQ(engine_side, 2);
    analysis_mode = true;
    bool r = false;
    // What exit does hangs on game_search.infinite. When false, the words after it still run and
    // the result is true; when true, it returns false at once and "name a" is never reached. The
    // flag is global and must be cleared again at the end.
    game_search.infinite = false;
    EXPECT_EQ(run_command("exit name a", &r), "Hello a!\n");   // no search: just leaves analysis mode
    EXPECT_TRUE(r);
    EXPECT_FALSE(analysis_mode);
    game_search.infinite = true;
    EXPECT_EQ(run_command("exit name a", &r), "");              // stops the analysis search at once
    EXPECT_FALSE(r);
    game_search.infinite = false;
}

// stopped_at is the index of the first word not yet used. "name a level 1 2" stops at 2, as level
// lacks a third argument, and no error is printed because more text may come. setboard, book and
// result wait even when they could run, since an optional word may still follow.
TEST(DriverInterpreter, CompleteCommandsOnlyWaitsForArguments) {
    struct Case {
        const char* text;
        int stopped_at;
        const char* output;
    } cases[] = {
        {"name a level 1 2", 2, "Hello a!\n"},
        {"name a level 1 2 3", 6, "Hello a!\n"},
        {"setboard 8/8/8/8/8/8/8/K6k w - -", 0, ""},
        {"setboard 8/8/8/8/8/8/8/K6k w - - 0", 0, ""},
        {"book", 0, ""},
        {"result 1-0", 0, ""},
        {"name", 0, ""},
        {"x name b", 3, "Error (unknown command): x\nHello b!\n"},
    };
    for (const Case& c : cases) {
        Words w(c.text);
        // Starts at -1 so that a stop at word 0 is told apart from an index that was never set.
        int at = -1;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(parse_complete_commands(w.list, &at));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.text;
        EXPECT_EQ(at, c.stopped_at) << c.text;
    }
}

TEST(DriverInterpreter, ClockCommands) {
    clock_settings = ClockSettings{};
    // The time is in minutes: 5 gives 300000 ms for both sides.
    run_command("level 40 5 0");
    EXPECT_EQ(clock_settings.moves_per_control, 40);
    EXPECT_EQ(clock_settings.time_left, 300000);
    EXPECT_EQ(clock_settings.opp_time_left, 300000);
    EXPECT_EQ(clock_settings.increment, 0);
    // st, sd and level replace one another: st sets the depth back to 64, sd lifts the time limit,
    // and level does both. In "st 2 level 0 2:30 12" the later level therefore wins, with 2:30 as
    // 150000 ms.
    run_command("st 5");
    EXPECT_EQ(clock_settings.fixed_time, 5000);
    EXPECT_EQ(clock_settings.fixed_depth, 64);
    run_command("sd 6");
    EXPECT_EQ(clock_settings.fixed_time, no_time_limit);
    EXPECT_EQ(clock_settings.fixed_depth, 6);
    run_command("st 2 level 0 2:30 12");
    EXPECT_EQ(clock_settings.moves_per_control, 0);
    EXPECT_EQ(clock_settings.time_left, 150000);
    EXPECT_EQ(clock_settings.increment, 12000);
    EXPECT_EQ(clock_settings.fixed_time, no_time_limit);
    EXPECT_EQ(clock_settings.fixed_depth, 64);
    run_command("level 1 3:xx 0.5");   // seconds that do not read count 0
    EXPECT_EQ(clock_settings.time_left, 180000);
    EXPECT_EQ(clock_settings.increment, 500);
    // time and otim count hundredths of a second, so 12345 becomes 123450 ms.
    run_command("time 12345 otim 678");
    EXPECT_EQ(clock_settings.time_left, 123450);
    EXPECT_EQ(clock_settings.opp_time_left, 6780);
    run_command("st 99999999999 time 999999999");   // clipped, not overflowed
    EXPECT_EQ(clock_settings.fixed_time, INT32_MAX);
    EXPECT_EQ(clock_settings.time_left, INT32_MAX);
    // A clock that has run out may be sent as a negative number; it is kept, not raised to 0.
    run_command("time -50");
    EXPECT_EQ(clock_settings.time_left, -500);
    clock_settings = ClockSettings{};
}

// A long text given piece by piece behaves as one command stream wherever the
// buffer boundaries fall.
TEST(DriverCommandStream, BoundariesNeverSplitACommandFromItsArguments) {
    // Pads the stream so that the commands under test start at a different place each time. The
    // first 150 rounds vary the characters: 7 lines of 245 and then 231 to 305 more. The other 150
    // vary the words, 240 to 254 of "post", with 0 to 9 spaces behind them.
    for (int shift = 0; shift < 300; shift++) {
        clock_settings = ClockSettings{};
        CommandStream s;
        stream_begin(s);
        bool many_words = shift >= 150;
        int k = shift % 150;
        if (many_words) {
            for (int i = 0; i < 240 + k / 10; i++) stream_append(s, "post\n");
            stream_append(s, std::string(k % 10, ' ').append("\n").c_str());
        } else {
            for (int i = 0; i < 7; i++) stream_append(s, ("post" + std::string(240, ' ') + "\n").c_str());
            stream_append(s, std::string(230 + k / 2, ' ').append("\n").c_str());
        }
        // level gets its third argument only with the next piece, so it must be held back until
        // then.
        stream_append(s, "level\n40 5:30\n");
        stream_append(s, "2 sd\n7 time 100\n");
        EXPECT_TRUE(stream_finish(s));
        EXPECT_EQ(clock_settings.moves_per_control, 40) << shift;
        // "time 100" sets 1000 ms after level has set both clocks to 5:30. The opponent's 330000
        // and the depth of 7, which level would have reset to 64, show that the commands ran once
        // and in order.
        EXPECT_EQ(clock_settings.time_left, 1000) << shift;
        EXPECT_EQ(clock_settings.opp_time_left, 330000) << shift;
        EXPECT_EQ(clock_settings.increment, 2000) << shift;
        EXPECT_EQ(clock_settings.fixed_depth, 7) << shift;
    }
    clock_settings = ClockSettings{};
}

TEST(DriverCommandStream, LongWordsAndStops) {
    CommandStream s;
    stream_begin(s);
    std::string word(600, 'y');   // arrives in three pieces, read as one word
    testing::internal::CaptureStdout();
    stream_append(s, "name ");
    stream_append(s, word.substr(0, 255).c_str());
    stream_append(s, word.substr(255).c_str());
    stream_append(s, "\n");
    // stream_finish returns true when no command asked to stop, and runs what was still waiting
    // for its end.
    EXPECT_TRUE(stream_finish(s));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hello " + word + "!\n");

    game_search.infinite = true;   // "exit" during an analysis search says stop
    // The same stream object is used again; stream_begin resets it.
    stream_begin(s);
    testing::internal::CaptureStdout();
    stream_append(s, "name a exit name b\n");
    // Some 4140 characters follow the stop. None of them may be run, neither "name b" on the same
    // line nor the later lines, and stream_finish still reports the stop with false.
    for (int i = 0; i < 20; i++) stream_append(s, (std::string(200, ' ') + "name c\n").c_str());
    EXPECT_FALSE(stream_finish(s));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hello a!\n");
    game_search.infinite = false;
    analysis_mode = false;
}

// The increment is kept in milliseconds: fractions as interfaces send them, whole
// seconds as before, what does not read as 0, the int32 range clipped.
TEST(DriverInterpreter, LevelIncrementInMilliseconds) {
    // Digits beyond the millisecond are cut, not rounded: 1.23456 gives 1234 and 0.0005 gives 0.
    // Reading ends at the first bad character, so "0.1x" counts as 0.1. 2147483.647 is exactly
    // INT32_MAX milliseconds, while 2147484 would be 2147484000 and is clipped.
    const struct {
        const char* increment;
        int32_t ms;
    } cases[] = {
        {"0.1", 100},          {"1.5", 1500},   {"0.01", 10},       {"2", 2000},
        {"12", 12000},         {"0", 0},        {"0.0005", 0},      {"1.23456", 1234},
        {".5", 500},           {"3.", 3000},    {"+0.25", 250},     {"-0.5", -500},
        {"x", 0},              {"0.1x", 100},   {"2147483.647", INT32_MAX},
        {"2147484", INT32_MAX}, {"99999999999999999999", INT32_MAX}, {"-99999999999.9", INT32_MIN},
    };
    for (const auto& c : cases) {
        // Fresh settings each round, so that an increment left by the case before cannot pass for
        // this one's.
        clock_settings = ClockSettings{};
        run_command(std::string("level 0 0:10 ") + c.increment);
        EXPECT_EQ(clock_settings.increment, c.ms) << c.increment;
        // An increment that does not read or is clipped must not spoil the time given before it:
        // 0:10 stays 10000 ms.
        EXPECT_EQ(clock_settings.time_left, 10000) << c.increment;
    }
    clock_settings = ClockSettings{};
}
