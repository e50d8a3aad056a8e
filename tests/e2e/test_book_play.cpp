// Playing from the default book: answers without a search, varies between games, and
// is left once it has been silent for more than six plies after a set-up.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/e2e/engine_process.h"

namespace {

// The default book, built here from the same games and with the same settings as
// make play builds run/book.dat: that file may be rewritten while the tests run.
std::string default_book() {
    static std::string book = [] {
        EngineProcess e;
        e.write_file("games.pgn", file_bytes(std::string(DATA_DIR) + "/capablanca.pgn") + "\n" +
                                      file_bytes(std::string(DATA_DIR) + "/carlsen.pgn"));
        EXPECT_TRUE(e.start("build games.pgn book.dat 200000 25 both\nquit\n"));
        e.read_all();
        EXPECT_EQ(e.wait_exit(), 0);
        return e.read_file("book.dat");
    }();
    return book;
}

const std::string header = "  Move   Played     +        -        =     Learn  Sortv";

struct Answer {
    bool book_table = false;
    std::vector<std::string> thinking;   // thinking lines
    std::string move;                    // coordinate text after "move "
};

// Reads up to the engine's "move" line.
Answer answer(EngineProcess& e) {
    Answer a;
    static const std::regex thinking(R"(^-?\d+ -?\d+ \d+ \d+ .*)");
    std::string line;
    while (e.read_line(line)) {
        if (line == header) a.book_table = true;
        else if (std::regex_match(line, thinking)) a.thinking.push_back(line);
        else if (line.rfind("move ", 0) == 0) {
            a.move = line.substr(5);
            break;
        }
    }
    return a;
}

TEST(BookPlay, AnswersFromTheBookWithoutSearchingAndVaries) {
    const std::string book = default_book();
    ASSERT_FALSE(book.empty());
    EngineProcess e;
    e.write_file("book.dat", book);
    ASSERT_TRUE(e.start("book on\n"));
    // The start position's two main moves come out 134 and 91 times in 225 draws: 40
    // games all agree about once in a billion runs, 12 did once in 500.
    std::set<std::string> first_moves;
    for (int game = 0; game < 40; game++) {
        e.send("new");
        e.send("go");
        Answer a = answer(e);
        ASSERT_TRUE(a.book_table) << game;
        ASSERT_EQ(a.thinking.size(), 1u) << game;
        // Depth 1, score 0, no nodes: nothing was searched.
        std::smatch m;
        ASSERT_TRUE(std::regex_match(a.thinking[0], m, std::regex(R"(^1 0 \d+ 0  ([KQRBN]?)([a-h][1-8])[-x]([a-h][1-8])$)")))
            << a.thinking[0];
        EXPECT_EQ(a.move, m[2].str() + m[3].str());
        first_moves.insert(a.move);
    }
    EXPECT_GE(first_moves.size(), 2u);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

TEST(BookPlay, LeftAfterSixSilentPliesUntilTheNextSetUp) {
    // A main line of the Nimzo-Indian, well inside the book, played after "new": the book
    // was last heard at the set-up eight plies ago, so the engine searches.
    const char* moves[] = {"d2d4", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4", "e2e3", "e8g8"};
    const std::string book = default_book();
    ASSERT_FALSE(book.empty());
    EngineProcess e;
    e.write_file("book.dat", book);
    ASSERT_TRUE(e.start("book on\n"));
    e.send("new");
    e.send("force");
    for (const char* m : moves) e.send(m);
    e.send("sd 3");
    e.send("go");
    Answer searched = answer(e);
    EXPECT_FALSE(searched.book_table);
    EXPECT_FALSE(searched.move.empty());
    // The same position set up afresh is answered from the book again.
    e.send("setboard rnbq1rk1/pppp1ppp/4pn2/8/1bPP4/2N1P3/PP3PPP/R1BQKBNR w KQ - 1 5");
    e.send("go");
    Answer from_book = answer(e);
    EXPECT_TRUE(from_book.book_table);
    ASSERT_EQ(from_book.thinking.size(), 1u);
    EXPECT_EQ(from_book.thinking[0].rfind("1 0 ", 0), 0u) << from_book.thinking[0];
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
