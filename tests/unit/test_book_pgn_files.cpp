// build from PGN files the plain reader got wrong: lines longer than its buffer, a
// byte-order mark, stray braces, long runs of '!'. Each must give the book that the
// same games give when written plainly.
#include <string>
#include <sys/stat.h>

#include "book_support.h"

namespace {

struct PgnReadingTest : testing::Test {
    TempDir dir;
    std::string book = dir.file("book.dat");
    void SetUp() override { game_board(); }
    std::string build(const std::string& pgn, int size, int half_plies, const char* colour) {
        testing::internal::CaptureStdout();
        build_book(main_board, pgn.c_str(), book.c_str(), size, half_plies, colour);
        return capture_stdout_end();
    }
    std::string pgn(const char* name, const std::string& text) {
        std::string path = dir.file(name);
        write_file(path, std::vector<unsigned char>(text.begin(), text.end()));
        return path;
    }
    // The book built from the text, or "" with the build's output when it failed.
    std::vector<unsigned char> book_of(const std::string& text, int half_plies = 200) {
        std::string out = build(pgn("g.pgn", text), 1000, half_plies, "both");
        EXPECT_NE(out.find("Finished\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("Incorrect"), std::string::npos) << out;
        return read_file(book);
    }
};

TEST_F(PgnReadingTest, SixteenExclamationMarksGiveTheTopLearn) {
    book_of("[Result \"1-0\"]\ne4" + std::string(16, '!') + " e5\n");
    BookContents got = read_book(book);
    ASSERT_EQ(got.white.size(), 1u);
    EXPECT_EQ(got.white[0].learn, 65535);
}

TEST_F(PgnReadingTest, GameOnOneLineLongerThanTheBuffer) {
    const char* cycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    for (int pad = 0; pad < 4; pad++) {   // moves the buffer's end through a word
        SCOPED_TRACE(pad);
        std::string one_line = "1. e4" + std::string(size_t(pad) + 1, ' ') + "e5";
        std::string wrapped = "1. e4 e5\n";
        for (int i = 0; i < 700; i++) {
            std::string word = std::string(i % 2 == 0 ? " " + std::to_string(i / 2 + 2) + ". " : " ") + cycle[i % 4];
            one_line += word;
            wrapped += word.substr(1) + (i % 8 == 7 ? "\n" : " ");
        }
        ASSERT_GT(one_line.size(), 2 * size_t(pgn_line_size));
        std::vector<unsigned char> plain = book_of("[Result \"1/2-1/2\"]\n" + wrapped + "\n1/2-1/2\n");
        EXPECT_EQ(book_of("[Result \"1/2-1/2\"]\n" + one_line + " 1/2-1/2\n"), plain);
    }
    // A tag longer than the buffer stays a tag to its end.
    std::string plain = "[Result \"1-0\"]\n1. e4 e5 1-0\n";
    std::vector<unsigned char> expected = book_of(plain);
    EXPECT_EQ(book_of("[Event \"" + std::string(3000, 'x') + " 1. d4\"]\n" + plain), expected);
}

TEST_F(PgnReadingTest, ByteOrderMarkAndStrayBraces) {
    std::string plain = "[Result \"1-0\"]\n1. e4 e5 1-0\n[Result \"0-1\"]\n1. d4 d5 0-1\n";
    std::vector<unsigned char> expected = book_of(plain);
    EXPECT_EQ(book_of("\xEF\xBB\xBF" + plain), expected);
    EXPECT_EQ(book_of("[Result \"1-0\"]\n1. e4 } e5 1-0\n[Result \"0-1\"]\n1. d4 d5 0-1\n"), expected);
}

// A PGN "file" that cannot be read (here a directory) ends the build with a line and
// no book, where an empty file builds an empty one.
TEST_F(PgnReadingTest, UnreadablePgnWritesNoBook) {
    std::string games = dir.file("games");
    ASSERT_EQ(mkdir(games.c_str(), 0700), 0);
    EXPECT_EQ(build(games, 10, 20, "both"), "PGN file " + games + " could not be read!\n");
    EXPECT_FALSE(file_exists(book));
    EXPECT_EQ(build(pgn("empty.pgn", ""), 10, 20, "both"),
              "\nw_positions 0\nb_positions 0\nSorting...\nWriting...\nFinished\n");
    EXPECT_EQ(read_file(book).size(), 8u);
}

}  // namespace
