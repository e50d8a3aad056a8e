// The book commands in the running engine: build, merge, book [on|off], their messages
// and the book file the next start-up opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/e2e/engine_process.h"

namespace {

// Feeds an engine a whole script of book commands, then checks what it printed after start-up and
// which files it left. Each EngineProcess has its own directory, so a book built by one engine
// must be copied before another can open it.
std::string fixture(const char* name) {
    std::ifstream in(std::string(FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the engine over the input to its end; the lines after the start-up lines.
std::vector<std::string> run(EngineProcess& e, const std::string& input) {
    EXPECT_TRUE(e.start(""));
    e.send_raw(input);
    e.close_input();
    // The output is drained before the exit is awaited, because an engine blocked on a full pipe
    // would never end.
    std::vector<std::string> lines = e.read_all();
    EXPECT_EQ(e.wait_exit(), 0);
    auto loaded = std::find(lines.begin(), lines.end(), "loading_time = 0s");
    EXPECT_NE(loaded, lines.end());
    // The loading line itself goes too. The guard matters because end() + 1 is not a valid
    // iterator.
    if (loaded != lines.end()) lines.erase(lines.begin(), loaded + 1);
    return lines;
}

// The progress texts end in a carriage return, not a newline, so read_line delivers all five as
// one line, joined to any message printed straight after them.
const std::string games_lines = "Game 1\t\rGame 2\t\rGame 3\t\rGame 4\t\rGame 5\t\r";
const std::string header = "  Move   Played     +        -        =     Learn  Sortv";

// A book line without its last column (the random term makes it vary).
std::string without_sortv(const std::string& line) { return line.substr(0, line.size() < 7 ? 0 : line.size() - 7); }

TEST(BookCommands, BuildMergeAndShow) {
    EngineProcess e;
    e.write_file("games.pgn", fixture("book_games.pgn"));
    e.write_file("bad.pgn", fixture("book_bad_move.pgn"));
    std::vector<std::string> out = run(e,
                                       "build games.pgn book.dat 100 20 both\n"
                                       "merge book.dat book.dat double.dat 1 1\n"
                                       "build missing.pgn x.dat 100 20 both\n"
                                       "build games.pgn no/dir/x.dat 100 20 both\n"
                                       "build bad.pgn bad.dat 100 20 both\n"
                                       "merge book.dat missing.dat y.dat 1 1\n"
                                       "merge book.dat book.dat\n"
                                       "quit\n");
    // Building from missing.pgn and merging with missing.dat print nothing, so they have no entry
    // here. The build into no/dir reads all the games before it reports that the file cannot be
    // created, while the bad game stops its build with the message, the board and the FEN.
    const std::vector<std::string> expected = {
        games_lines, "w_positions 6", "b_positions 6", "Sorting...", "Writing...", "Finished",
        "Merging...", "6 6 positions from book.dat", "6 6 positions from book.dat",
        "6 6 positions  to  double.dat", "Finished",
        games_lines + "book file no/dir/x.dat cannot be created!",
        "Game 1\t\rIncorrect move Ke3 at game 1 line 4", "",
        "\tr_bqkbnr", "\tpppp_ppp", "\t__n_____", "\t____p___", "\t____P___", "\t_____N__", "\tPPPP_PPP",
        "\tRNBQKB_R", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "Error (missing argument): merge", "Bye Bye"};
    EXPECT_EQ(out, expected);
    // Six positions for each side make 12 entries of 16 bytes after 8 leading bytes, 200 in all.
    // Merging the book with itself gives the same size, as equal positions are joined rather than
    // repeated.
    EXPECT_EQ(e.read_file("book.dat").size(), 8u + 12 * 16);
    EXPECT_EQ(e.read_file("double.dat").size(), 8u + 12 * 16);
    EXPECT_FALSE(e.file_exists("x.dat"));
    EXPECT_FALSE(e.file_exists("bad.dat"));
    EXPECT_FALSE(e.file_exists("y.dat"));

    // The next start-up opens the book and shows it for either side to move.
    EngineProcess next;
    next.write_file("book.dat", e.read_file("book.dat"));
    out = run(next, "force\nbook\ne2e4\nbook\nbook off\nbook\nbook on\nbook\nquit\n");
    // The size is asserted first because the checks below index up to out[9].
    ASSERT_EQ(out.size(), 10u) << testing::PrintToString(out);
    EXPECT_EQ(out[0], header);
    // Percentages count from the side that moves: of three games with e2-e4 White won two and lost
    // one. The replies agree, with e7-e5 losing both its games and c7-c5 winning its only one.
    EXPECT_EQ(without_sortv(out[1]), " e2-e4        3   66.67%   33.33%    0.00%    100");
    EXPECT_EQ(without_sortv(out[2]), " d2-d4        1    0.00%    0.00%  100.00%    100");
    EXPECT_EQ(out[3], header);
    EXPECT_EQ(out[4], " e7-e5        2    0.00%  100.00%    0.00%    100      0");
    EXPECT_EQ(without_sortv(out[5]), " c7-c5        1  100.00%    0.00%    0.00%    100");
    EXPECT_EQ(out[6], header);   // "book off" showed nothing, "book on" shows again
    EXPECT_EQ(out[9], "Bye Bye");
}

TEST(BookCommands, WithoutBookFileNothingIsShown) {
    EngineProcess e;
    // With no book.dat in the directory, "book on" has nothing to switch on, and only the farewell
    // remains.
    EXPECT_EQ(run(e, "book\nbook on\nbook\nquit\n"), std::vector<std::string>{"Bye Bye"});
}

}  // namespace
