// build: PGN games into exact book records, the section and colour rules, the half-move
// bound, annotations, and the failures that write no book.
#include <algorithm>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/notation.h"
#include "driver/state.h"
#include "search/searcher.h"
#include "book_support.h"

namespace {

// Runs build_book on PGN texts and compares both the printed output and the book read back with
// expected records. Expected records name a position by the moves that reach it; the key is filled
// in from those moves, and the lists are put in key order, the order of each book section. A
// position belongs to the section of the side that has just moved, and its counts are seen from
// that side. The failure tests first put other bytes under the book's name, to show that they
// survive.
std::vector<BookEntry> sorted(std::vector<BookEntry> v) {
    std::sort(v.begin(), v.end(), [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; });
    return v;
}

struct BuildTest : testing::Test {
    TempDir dir;
    // Members are initialised in declaration order, so dir has to stay above book.
    std::string book = dir.file("book.dat");
    void SetUp() override { game_board(); }

    // An empty target means the fixture's own book. The result is the text build_book printed,
    // progress lines included.
    std::string build(const std::string& pgn, int size, int half_plies, const char* colour, std::string to = "") {
        if (to.empty()) to = book;
        testing::internal::CaptureStdout();
        build_book(main_board, pgn.c_str(), to.c_str(), size, half_plies, colour);
        return capture_stdout_end();
    }
    std::string fixture(const char* name) { return std::string(FIXTURES_DIR "/").append(name); }
};

// Records of tests/fixtures/book_games.pgn with the half-move that reaches them.
struct Expected {
    std::vector<const char*> moves;
    // The key in here is 0 until records() replaces it.
    BookEntry counts;
};
// The numbers after the key are wins, losses and draws, then learn, which is 100 when left out.
// The "!" of two games takes it from 100 to 1600, four times for each.
const std::vector<Expected> white_records = {
    {{"e4"}, entry(0, 2, 1, 0)},
    {{"e4", "e5", "Nf3"}, entry(0, 2, 0, 0, 1600)},   // "!" in two games
    {{"e4", "e5", "Nf3", "Nc6", "Bb5"}, entry(0, 1, 0, 0)},
    {{"e4", "c5", "Nf3"}, entry(0, 0, 1, 0)},         // glued numbers, $1, a variation
    {{"d4"}, entry(0, 0, 0, 1)},
    {{"d4", "d5", "c4"}, entry(0, 0, 0, 1)},
};
// The same games from Black's side: White's two wins after 1. e4 e5 are two losses here. One "?"
// sets learn to 0.
const std::vector<Expected> black_records = {
    {{"e4", "e5"}, entry(0, 0, 2, 0)},
    {{"e4", "e5", "Nf3", "Nc6"}, entry(0, 0, 2, 0, 0)},   // "?" in one game
    {{"e4", "c5"}, entry(0, 1, 0, 0)},
    {{"e4", "c5", "Nf3", "d6"}, entry(0, 1, 0, 0)},       // "3.d4" after it is in a ';' comment
    {{"d4", "d5"}, entry(0, 0, 0, 1)},
    {{"d4", "d5", "c4", "e6"}, entry(0, 0, 0, 1)},
};

// The bound is strict, so a limit of 0 yields an empty list, which is how a section left out by
// colour is expected.
std::vector<BookEntry> records(const std::vector<Expected>& all, size_t max_plies) {
    std::vector<BookEntry> out;
    for (const Expected& e : all)
        if (e.moves.size() < max_plies) {
            BookEntry r = e.counts;
            r.key = key_after(e.moves);
            out.push_back(r);
        }
    return sorted(out);
}

TEST_F(BuildTest, RecordsEveryPositionOfTheFirstHalfMoves) {
    const struct {
        int half_plies;
        const char* colour;
        size_t white_plies, black_plies;   // records kept: moves.size() < these
    } cases[] = {
        {100, "both", 100, 100}, {100, "white", 100, 0}, {100, "black", 0, 100},
        {1, "both", 0, 0},       {2, "both", 2, 0},      {3, "both", 3, 3},
        {4, "x", 4, 4},
    };
    // A bound of N records the positions after fewer than N half-moves: 1 gives none, 2 just
    // White's first moves, 3 adds Black's replies. The unknown colour "x" works like "both".
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half_plies << " " << c.colour);
        std::string text = build(fixture("book_games.pgn"), 100, c.half_plies, c.colour);
        std::vector<BookEntry> w = records(white_records, c.white_plies), b = records(black_records, c.black_plies);
        char tail[96];
        std::snprintf(tail, sizeof tail, "\nw_positions %zu\nb_positions %zu\nSorting...\nWriting...\nFinished\n",
                      w.size(), b.size());
        // Five games are announced, yet the counts after the first moves add up to four, so one
        // game leaves no record.
        EXPECT_EQ(text, std::string("Game 1\t\rGame 2\t\rGame 3\t\rGame 4\t\rGame 5\t\r") + tail);
        BookContents got = read_book(book);
        EXPECT_EQ(got.white, w);
        EXPECT_EQ(got.black, b);
    }
}

// The first game has legal moves but the result "*", so neither section may contain them. The next
// game must still be counted.
TEST_F(BuildTest, GameWithoutResultRecordsNothing) {
    std::string pgn = dir.file("star.pgn");
    const char text[] = "[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n[Result \"1-0\"]\n\n1. d4 1-0\n";
    write_file(pgn, std::vector<unsigned char>(text, text + sizeof text - 1));
    build(pgn, 10, 20, "both");
    BookContents got = read_book(book);
    EXPECT_EQ(got.white, std::vector<BookEntry>{entry(key_after({"d4"}), 1, 0, 0)});
    EXPECT_TRUE(got.black.empty());
}

TEST_F(BuildTest, FailuresWriteNoBook) {
    const std::vector<unsigned char> old = {1, 2, 3};
    write_file(book, old);
    // An illegal move: the message, the board where it happened, no book.
    std::string text = build(fixture("book_bad_move.pgn"), 100, 20, "both");
    // rfind from position 0 tests for a prefix, as the board printed after the message is checked
    // separately.
    EXPECT_EQ(text.rfind("Game 1\t\rIncorrect move Ke3 at game 1 line 4\n\n\t", 0), 0u) << text;
    EXPECT_NE(text.find("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"), std::string::npos);
    EXPECT_EQ(read_file(book), old);
    // More positions than SIZE.
    text = build(fixture("book_games.pgn"), 2, 20, "both");
    EXPECT_EQ(text, "Game 1\t\rBook buffer overflow\n");
    EXPECT_EQ(read_file(book), old);
    // No PGN: nothing at all.
    EXPECT_EQ(build(dir.file("missing.pgn"), 100, 20, "both"), "");
    EXPECT_EQ(read_file(book), old);
    // A book that cannot be created: one line.
    std::string bad = dir.file("no/such/book.dat");
    // All five games are read before the output is created, so the progress lines come first, but
    // no totals follow.
    EXPECT_EQ(build(fixture("book_games.pgn"), 100, 20, "both", bad),
              "Game 1\t\rGame 2\t\rGame 3\t\rGame 4\t\rGame 5\t\rbook file " + bad + " cannot be created!\n");
    EXPECT_FALSE(file_exists(bad));
}

TEST_F(BuildTest, CountsAndLearnSaturate) {
    std::string pgn = dir.file("many.pgn");
    std::string text;
    // 70000 wins exceed the 16-bit maximum of 65535, so the count must stop there and not wrap to
    // 4464. The later "?" still brings the saturated learn value down to 0.
    for (int i = 0; i < 70000; i++) text += "[Result \"1-0\"]\ne4!\n";
    text += "[Result \"0-1\"]\ne4?\n[Result \"1-0\"]\nd4!!!!! e5!!!!!\n";
    write_file(pgn, std::vector<unsigned char>(text.begin(), text.end()));
    testing::internal::CaptureStdout();
    build_book(main_board, pgn.c_str(), book.c_str(), 10, 20, "both");
    capture_stdout_end();
    BookContents got = read_book(book);
    EXPECT_EQ(got.white, sorted({entry(key_after({"e4"}), 65535, 1, 0, 0), entry(key_after({"d4"}), 1, 0, 0, 65535)}));
    EXPECT_EQ(got.black, std::vector<BookEntry>{entry(key_after({"d4", "e5"}), 0, 1, 0, 65535)});
}

TEST_F(BuildTest, GamesLongerThanTheHistory) {
    std::string pgn = dir.file("long.pgn");
    std::string text = "[Result \"1/2-1/2\"]\n";
    // Each round of four plies returns to the start position, so 1600 half-moves make just four
    // different positions, each counted 400 times. The start position is in Black's section
    // because Ng8 reaches it. The short game afterwards shows that the board starts afresh.
    for (int i = 0; i < 400; i++) text += "Nf3 Nf6 Ng1 Ng8\n";
    text += "1/2-1/2\n[Result \"1-0\"]\n1. e4 1-0\n";
    write_file(pgn, std::vector<unsigned char>(text.begin(), text.end()));
    std::string out = build(pgn, 10, 2000, "both");
    EXPECT_NE(out.find("w_positions 3\nb_positions 2\n"), std::string::npos) << out;
    BookContents got = read_book(book);
    EXPECT_EQ(got.white, sorted({entry(key_after({"Nf3"}), 0, 0, 400), entry(key_after({"Nf3", "Nf6", "Ng1"}), 0, 0, 400),
                                 entry(key_after({"e4"}), 1, 0, 0)}));
    EXPECT_EQ(got.black, sorted({entry(key_after({"Nf3", "Nf6"}), 0, 0, 400), entry(key_after({}), 0, 0, 400)}));
}

TEST_F(BuildTest, TheDefaultBookGamesReadWithoutAnIncorrectMove) {
    for (const char* name : {"capablanca.pgn", "carlsen.pgn"}) {
        std::string text = build(std::string(DATA_DIR) + "/" + name, 200000, 25, "both");
        // The message on failure starts after the last progress line. With no '\r' at all, npos +
        // 1 wraps to 0 and the whole text is shown.
        EXPECT_EQ(text.find("Incorrect"), std::string::npos) << name << text.substr(text.rfind('\r') + 1);
        // A missing file or a full buffer would also print no "Incorrect", so the final line is
        // required as well.
        EXPECT_NE(text.find("Finished\n"), std::string::npos) << name;
    }
}

}  // namespace
