// The PGN move-text reader: plain move lists, move numbers glued to moves, glyphs,
// variations and ';' comments, read as PGN means them.
#include <cstring>
#include <string>

#include "book_support.h"

namespace {

// The moves of some lines read in order, as "text/factor" words.
std::string moves(PgnState& st, std::vector<std::string> lines) {
    // The state is the caller's, so an open comment or variation carries from one line to the next
    // and on to later calls. A factor of 1 is left out: "e4" stays "e4", "e4!" becomes "e4/4".
    std::string out;
    for (std::string& line : lines) {
        char buffer[pgn_line_size];
        // The reader gets a writable copy; a line longer than the buffer would be cut here, before
        // the reader saw it.
        std::snprintf(buffer, sizeof buffer, "%s", line.c_str());
        PgnToken tokens[max_pgn_tokens];
        int n = pgn_move_tokens(st, buffer, tokens);
        for (int i = 0; i < n; i++) {
            if (!out.empty()) out += ' ';
            out += tokens[i].text;
            if (tokens[i].factor != 1) {
                out += '/';
                out += std::to_string(tokens[i].factor);
            }
        }
    }
    return out;
}

// A fresh state for each call keeps a comment left open in one case from swallowing the next.
std::string moves(std::vector<std::string> lines) {
    PgnState st;
    return moves(st, lines);
}

// Each '!' multiplies the factor by 4, so "!!!" gives 64, and a '?' on either side of it makes the
// product 0. Marks after a foreign character do not count: "e4!x!" stays at 4. Results and "e.p."
// are dropped.
TEST(PgnReader, PlainMoveTextAsBefore) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"1. e4 e5 2. Nf3 Nc6\n", "e4 e5 Nf3 Nc6"},
        {"e4 e5 1-0", "e4 e5"},
        {"d4 d5 0-1\r\n", "d4 d5"},
        {"c4 1/2-1/2 *", "c4"},
        {"O-O 0-0-0 o-o exd6 e.p. e8=Q+ bxa1=N#", "O-O 0-0-0 o-o exd6 e8=Q+ bxa1=N#"},
        {"e4! d5!! Nc3!!! Qxd5? Qa5?? a3!? b5?!", "e4/4 d5/16 Nc3/64 Qxd5/0 Qa5/0 a3/0 b5/0"},
        {"e4!x!", "e4/4"},
        {"e4 {a comment} e5 {two words} Nf3", "e4 e5 Nf3"},
        {"e4 {nested {twice}} e5", "e4"},   // depth counts per word: "twice}}" closes one
        {"e4 {c}e5 d4", "e4 d4"},           // a word with '}' is skipped whole
    };
    for (const auto& c : cases) EXPECT_EQ(moves({c.line}), c.expected) << c.line;
}

TEST(PgnReader, CommentsCarryAcrossLines) {
    PgnState st;
    // The move and the bracket on the middle line are comment text: neither may come out as a move
    // or open a variation.
    EXPECT_EQ(moves(st, {"e4 {a comment", "that goes on 1.d4 (x)", "and ends} e5"}), "e4 e5");
    EXPECT_EQ(st.comment_depth, 0);
    EXPECT_EQ(moves(st, {"d4 {open"}), "d4");
    EXPECT_EQ(st.comment_depth, 1);
}

// Brackets nest, so in the third case the depth runs 1, 2, 1, 0 before e5 is read. Inside braces
// '(' and ';' are plain text, and after ';' a '{' opens nothing.
TEST(PgnReader, ExportedPgnAsPgnMeansIt) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"1.e4 e5 2.Nf3 Nc6 12...Nf6 13.O-O", "e4 e5 Nf3 Nc6 Nf6 O-O"},
        {"1.e4 $1 e5 $14 2.Nf3$2", "e4 e5 Nf3"},
        {"1.e4 (1.d4 d5 (1...Nf6 2.c4) 2.c4) 1...e5 2.Nf3", "e4 e5 Nf3"},
        {"1.e4 ( 1.d4 ) e5", "e4 e5"},
        {"1.e4 e5 (1...c5 {Sicilian (a comment with a bracket}) 2.Nf3", "e4 e5 Nf3"},
        {"1.e4 {see (here} e5", "e4 e5"},
        {"1.e4 e5 ; a comment 2.Nf3 {", "e4 e5"},
        {"1.e4 e5; Nf3", "e4 e5"},
        {"1.e4 {a ; is no comment here} e5", "e4 e5"},
        {"1.e4 e5(1...c5)2.Nf3", "e4 e5 Nf3"},
        {"1. ... e5", "e5"},
    };
    for (const auto& c : cases) EXPECT_EQ(moves({c.line}), c.expected) << c.line;

    PgnState st;
    // The variation spans three lines with another one nested in it. The '(' after ';' must not
    // count, or 2.Nf3 would be lost and the depth would end at 1.
    EXPECT_EQ(moves(st, {"1.e4 (1.d4 d5", "2.c4 (2.Nf3)", "dxc4) 1...e5 ;(", "2.Nf3"}), "e4 e5 Nf3");
    EXPECT_EQ(st.variation_depth, 0);
}

TEST(PgnReader, LongLinesKeepEveryWord) {
    std::string line;
    // These 1800 characters have to fit in pgn_line_size and the 600 words in max_pgn_tokens.
    for (int i = 0; i < 600; i++) line += "a3 ";
    // The helper joins words with single spaces and puts none at the end.
    std::string expected = line.substr(0, line.size() - 1);
    EXPECT_EQ(moves({line}), expected);
}

// 1, 2 and 3 stand for a White win, a Black win and a draw. A Result tag with another or a missing
// value gives 0; -1 means the line is no Result tag, so "[ResultX" must not match on its first
// letters.
TEST(PgnReader, ResultTags) {
    EXPECT_EQ(pgn_result_tag("[Result \"1-0\"]\n"), 1);
    EXPECT_EQ(pgn_result_tag("[Result \"0-1\"]\n"), 2);
    EXPECT_EQ(pgn_result_tag("[Result \"1/2-1/2\"]\n"), 3);
    EXPECT_EQ(pgn_result_tag("[Result \"*\"]\n"), 0);
    EXPECT_EQ(pgn_result_tag("[Result \""), 0);
    EXPECT_EQ(pgn_result_tag("[Result"), -1);
    EXPECT_EQ(pgn_result_tag("[White \"1-0\"]\n"), -1);
    EXPECT_EQ(pgn_result_tag("[ResultX \"1-0\"]\n"), -1);
}

// Sixteen '!' overflowed the factor; it stops where any learn is driven to its top.
TEST(PgnReader, ManyExclamationMarksSaturate) {
    EXPECT_EQ(moves({"e4!!!!!!!!!!!!!!!"}), "e4/1073741824");   // 15: 4^15
    // A sixteenth factor of 4 would make 2^32, too large for 32 bits, so the value stays at 2^30
    // however many marks follow. A '?' after that still brings it to 0.
    EXPECT_EQ(moves({std::string("e4") + std::string(16, '!')}), "e4/1073741824");
    EXPECT_EQ(moves({std::string("e4") + std::string(200, '!')}), "e4/1073741824");
    EXPECT_EQ(moves({std::string("e4") + std::string(40, '!') + "?"}), "e4/0");
}

// A stray '}' must not open a negative comment depth in which tags read as moves.
TEST(PgnReader, StrayClosingBraceKeepsDepthAtZero) {
    PgnState st;
    EXPECT_EQ(moves(st, {"e4 } e5", "}} d4"}), "e4 e5 d4");
    EXPECT_EQ(st.comment_depth, 0);
    // With the depth at -3 after three stray braces, this '{' would not have opened a comment and
    // its words would have come out as moves.
    EXPECT_EQ(moves(st, {"c4 {a comment} Nf3"}), "c4 Nf3");
    EXPECT_EQ(st.comment_depth, 0);
}

}  // namespace
