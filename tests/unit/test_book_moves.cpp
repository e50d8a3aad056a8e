// Book moves: the table, the score and the random term, draws by repetition and the
// fifty-move rule, records without games, and the "book" command.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/state.h"
#include "search/searcher.h"
#include "book_support.h"

namespace {

// The legal moves in the board's current node, as the root has them.
void root_list(Searcher& s) {
    const std::vector<Move> legal = legal_moves(s);
    SearchNode& node = *s.current_node;
    // get_book_move is handed only the searcher, so ask() puts the moves into the current node
    // before it calls it.
    node.count = int(legal.size());
    std::copy(legal.begin(), legal.end(), node.moves);
}

// Pawn moves come out as "e2-e4", piece moves with their letter as "Ng1-f3"; the tests compare
// moves in this form.
std::string long_text(Move m) {
    char text[16];
    move_to_long(m, text);
    return text;
}

// The opened book outlives the call that opens it, so TearDown closes it, and a test that needs a
// second book calls close_book() before use_book() rewrites the same book.dat.
struct BookMovesTest : testing::Test {
    TempDir dir;
    void SetUp() override { game_board(); }
    void TearDown() override { close_book(); }
    // Sorts copies of each section by key, so a test may list its entries in whatever order reads
    // best. The two sections are sorted apart and stay separate in the file.
    void use_book(const std::vector<BookEntry>& white, const std::vector<BookEntry>& black) {
        std::vector<BookEntry> w = white, b = black;
        auto by_key = [](const BookEntry& x, const BookEntry& y) { return x.key < y.key; };
        std::sort(w.begin(), w.end(), by_key);
        std::sort(b.begin(), b.end(), by_key);
        write_file(dir.file("book.dat"), book_bytes(w, b));
        ASSERT_TRUE(open_book_file(dir.file("book.dat").c_str()));
    }
    // Asks for a move in the position main_board stands in and returns 0 when the book offers
    // none. The printed table goes to *text if the caller wants it.
    Move ask(std::string* text = nullptr) {
        root_list(main_board);
        testing::internal::CaptureStdout();
        Move m = get_book_move(main_board);
        std::string out = capture_stdout_end();
        if (text) *text = out;
        return m;
    }
};

TEST_F(BookMovesTest, TableScoresAndChoice) {
    uint64_t e4 = key_after(nullptr, {"e4"}), d4 = key_after(nullptr, {"d4"}), c4 = key_after(nullptr, {"c4"}),
             nf3 = key_after(nullptr, {"Nf3"});
    // The same key in the Black section belongs to the position with White to move.
    use_book({entry(e4, 6, 2, 2), entry(d4, 1, 1, 0), entry(c4, 5, 0, 0, 0), entry(nf3, 0, 1, 0)},
             {entry(e4, 50, 0, 0), entry(nf3, 9, 9, 9)});
    // key_after leaves main_board at the end of its line, so the start position has to be set up
    // again before asking.
    new_game(main_board);
    // Draws the two random terms in advance, then seeds again so that get_book_move meets the same
    // numbers. The first goes to e4, the second to d4. The product needs 64 bits, and a term is 0
    // to 14, or 15 if rand() returns 2147483647. So e4 scores at least 38 and d4 at most 5 + 15 =
    // 20: e4 wins whatever is drawn.
    std::srand(7);
    int r1 = int(int64_t(std::rand()) * 15 / 2147483647), r2 = int(int64_t(std::rand()) * 15 / 2147483647);
    std::srand(7);
    std::string text;
    EXPECT_EQ(long_text(ask(&text)), "e2-e4");
    char expected[512];
    // Rows are ordered by games played (10, 5, 2, 1), not by score: c4 with 0 stands above d4. A
    // learn value of 0 (c4) or a record without wins or draws (Nf3) gives a plain 0 with no random
    // term.
    std::snprintf(expected, sizeof expected,
                  "  Move   Played     +        -        =     Learn  Sortv\n"
                  " e2-e4       10   60.00%%   20.00%%   20.00%%    100 %6d\n"
                  " c2-c4        5  100.00%%    0.00%%    0.00%%      0      0\n"
                  " d2-d4        2   50.00%%   50.00%%    0.00%%    100 %6d\n"
                  "Ng1-f3        1    0.00%%  100.00%%    0.00%%    100      0\n",
                  38 + r1, 5 + r2);
    EXPECT_EQ(text, expected);
}

TEST_F(BookMovesTest, EmptyBookAndRecordsWithoutGames) {
    use_book({}, {});
    new_game(main_board);
    std::string text;
    // With no record for a legal move not even the heading is printed.
    EXPECT_EQ(ask(&text), 0u);
    EXPECT_EQ(text, "");
    close_book();
    uint64_t g3 = key_after(nullptr, {"g3"});
    // Zero games must not become a division by zero: the row shows 0.00% three times, and the move
    // is listed but not chosen.
    use_book({entry(g3, 0, 0, 0)}, {});
    new_game(main_board);
    EXPECT_EQ(ask(&text), 0u);
    EXPECT_EQ(text,
              "  Move   Played     +        -        =     Learn  Sortv\n"
              " g2-g3        0    0.00%    0.00%    0.00%    100      0\n");
    close_book();
    // A single draw is enough to make b3 eligible, while g3 keeps its row in the table.
    use_book({entry(g3, 0, 0, 0), entry(key_after(nullptr, {"b3"}), 0, 0, 1)}, {});
    new_game(main_board);
    EXPECT_EQ(long_text(ask(&text)), "b2-b3");
    EXPECT_NE(text.find(" g2-g3        0    0.00%    0.00%    0.00%    100      0\n"), std::string::npos) << text;
}

TEST_F(BookMovesTest, DrawingMovesAreNeitherShownNorChosen) {
    uint64_t nf3 = key_after(nullptr, {"Nf3"}), e4 = key_after(nullptr, {"Nf3", "Nf6", "Ng1", "Ng8", "e4"});
    use_book({entry(nf3, 90, 0, 0), entry(e4, 1, 0, 0)}, {});
    // Called for its effect on the board, not its key: the knights are back home and the history
    // holds the position after Nf3. A new_game here would drop that history and make Nf3 playable
    // again, and with 90 wins it would beat e4.
    key_after(nullptr, {"Nf3", "Nf6", "Ng1", "Ng8"});   // Nf3 now repeats a position
    std::string text;
    EXPECT_EQ(long_text(ask(&text)), "e2-e4");
    EXPECT_EQ(text.find("Ng1-f3"), std::string::npos) << text;
    close_book();

    // The half-move clock stands at 99, so either rook move brings it to 100. Only the check on h8
    // tells the two apart, and it is chosen with 1 win against 90.
    const char* fen = "4k3/8/8/8/8/8/8/4K2R w - - 99 80";
    uint64_t quiet = key_after(fen, {"Rh2"}), check = key_after(fen, {"Rh8"});
    use_book({entry(quiet, 90, 0, 0), entry(check, 1, 0, 0)}, {});
    set_fen(main_board, fen);
    EXPECT_EQ(long_text(ask(&text)), "Rh1-h8");   // the fifty-move rule spares a check
    EXPECT_EQ(text.find("Rh1-h2"), std::string::npos) << text;
}

TEST_F(BookMovesTest, EqualMovesAreChosenInVaryingProportions) {
    use_book({entry(key_after(nullptr, {"e4"}), 3, 1, 2), entry(key_after(nullptr, {"d4"}), 3, 1, 2)}, {});
    // Seeded once, outside the loop, so the sequence runs on through the 400 draws; seeding in
    // each round would repeat one outcome. Both records are alike, which leaves the random term to
    // decide.
    std::srand(12345);
    int e4 = 0, d4 = 0;
    const int draws = 400;
    for (int i = 0; i < draws; i++) {
        new_game(main_board);
        std::string m = long_text(ask());
        e4 += m == "e2-e4";
        d4 += m == "d2-d4";
    }
    // No draw may come back empty or with another move. The bound of 100 out of 400 for each move
    // is loose, since rand() gives other sequences on other libraries.
    EXPECT_EQ(e4 + d4, draws);
    EXPECT_GT(e4, draws / 4);
    EXPECT_GT(d4, draws / 4);
}

TEST_F(BookMovesTest, BookCommand) {
    use_book({entry(key_after(nullptr, {"e4"}), 1, 0, 0)}, {});
    set_book_use(true);   // as the start-up does with a book opened
    new_game(main_board);
    // Calls cmd_book with a null-terminated word list that starts at its first argument, and
    // checks that the command moved next past exactly the words it was given, the unknown one
    // included.
    auto command = [](std::vector<const char*> args) {
        std::vector<char*> words;
        for (const char* a : args) words.push_back(const_cast<char*>(a));
        words.push_back(nullptr);
        CommandArgs a{words.data(), 0, false};
        testing::internal::CaptureStdout();
        cmd_book(a);
        EXPECT_EQ(a.next, int(args.size()));
        return capture_stdout_end();
    };
    std::string text = command({});
    // rfind from position 0 tests for a prefix. The text stops after the first digit of a
    // three-digit score, because the random term changes the digits behind it.
    EXPECT_EQ(text.rfind("  Move   Played     +        -        =     Learn  Sortv\n"
                         " e2-e4        1  100.00%    0.00%    0.00%    100    1",
                         0),
              0u)
        << text;
    EXPECT_EQ(command({"off"}), "");
    EXPECT_FALSE(book_use());
    // The book is still open here; switched off, the bare command prints no table.
    EXPECT_EQ(command({}), "");
    EXPECT_EQ(command({"whatever"}), "");
    EXPECT_FALSE(book_use());
    EXPECT_EQ(command({"on"}), "");
    EXPECT_TRUE(book_use());
}

}  // namespace
