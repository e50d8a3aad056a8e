// Game-result detection and the game record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/notation.h"
#include "test_support.h"
#include "driver/console.h"
#include "driver/game.h"

namespace {

// The result code and what get_result printed with its print flag set.
std::pair<int, std::string> result_of(Searcher& s) {
    testing::internal::CaptureStdout();
    int code = get_result(s, true);
    return {code, testing::internal::GetCapturedStdout()};
}

TEST(GameResult, PositionsAndTheirLines) {
    struct Case {
        const char* fen;
        int code;
        const char* line;
    } cases[] = {
        // Fool's mate, set up: no move since the set-up, so the attack test decides.
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 2, "0-1 {Black mates}\n"},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 1, "1-0 {White mates}\n"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, "1/2-1/2 {Stalemate}\n"},
        // Stalemate wins over the fifty-move rule.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 120 90", 3, "1/2-1/2 {Stalemate}\n"},
        // Fifty moves even in check, as long as there is a legal move.
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 100 80", 3, "1/2-1/2 {Draw by fifty move rule}\n"},
        {"4k3/8/8/8/8/8/8/4R1K1 b - - 99 80", 0, ""},
        {"8/8/4k3/8/8/8/3N4/4K3 w - - 0 1", 3, "1/2-1/2 {Draw by insufficent material}\n"},
        {"8/8/4k3/8/2b5/8/8/4K3 w - - 0 1", 3, "1/2-1/2 {Draw by insufficent material}\n"},
        {"8/8/4k3/8/8/8/8/4K3 b - - 0 1", 3, "1/2-1/2 {Draw by insufficent material}\n"},
        {"8/8/4k3/8/8/8/2NN4/4K3 w - - 0 1", 0, ""},
        {"8/8/4k3/8/8/8/8/R3K3 w - - 0 1", 0, ""},
        {"8/8/4k3/8/2b5/8/3B4/4K3 w - - 0 1", 0, ""},
        {"8/8/4k3/8/8/8/3P4/4K3 w - - 0 1", 0, ""},
        {start_position, 0, ""},
    };
    for (const Case& c : cases) {
        Searcher& s = board_at(c.fen);
        std::string before = fen_of(s);
        auto [code, printed] = result_of(s);
        EXPECT_EQ(code, c.code) << c.fen;
        EXPECT_EQ(printed, c.line) << c.fen;
        EXPECT_EQ(fen_of(s), before) << "board changed: " << c.fen;
        testing::internal::CaptureStdout();
        EXPECT_EQ(get_result(s, false), c.code);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "printed without the flag";
    }
}

TEST(GameResult, FoolsMatePlayed) {
    Searcher& s = board_at(start_position);
    play_moves(s, "f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(result_of(s), std::make_pair(2, std::string("0-1 {Black mates}\n")));
    EXPECT_EQ(s.hply, 4);
}

TEST(GameResult, RepetitionOnTheThirdOccurrence) {
    Searcher& s = board_at(start_position);
    play_moves(s, "g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(get_result(s, false), 0) << "second occurrence";
    play_moves(s, "g1f3 g8f6 f3g1");
    EXPECT_EQ(get_result(s, false), 0) << "second occurrence of this one";
    play_moves(s, "f6g8");
    EXPECT_EQ(result_of(s), std::make_pair(3, std::string("1/2-1/2 {Draw by repetition}\n")));
}

TEST(GameResult, RepetitionBeforeFiftyMoves) {
    Searcher& s = board_at("4k3/8/8/8/8/8/8/4K2R w K - 94 70");
    play_moves(s, "e1d1 e8d8 d1e1 d8e8 e1d1 e8d8 d1e1 d8e8");
    ASSERT_GE(s.fifty, 100);
    // The castling right was lost on the first king move, so the start position is
    // not among the repeated ones: the position after d8e8 comes twice more.
    EXPECT_EQ(result_of(s).second, "1/2-1/2 {Draw by fifty move rule}\n");
    play_moves(s, "e1d1 e8d8 d1e1 d8e8");
    EXPECT_EQ(result_of(s).second, "1/2-1/2 {Draw by repetition}\n");
}

TEST(GameResult, NoRepetitionFromAnEarlierGame) {
    // The first game repeats the start position; the second is set up to the same
    // position with a large move number and fifty-move count. Only the records made
    // since that set-up may count: there the position occurs twice, not three times.
    Searcher& s = board_at(start_position);
    play_moves(s, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1");
    set_fen(s, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 40 30");
    play_moves(s, "g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(get_result(s, false), 0);
    play_moves(s, "g1f3 g8f6 f3g1 f6g8");
    EXPECT_EQ(get_result(s, false), 3);
}

// What write_game_record puts into the log.
std::string record_of(const Board& b) {
    FILE* saved_file = log_file;
    bool saved_on = log_on;
    log_file = std::tmpfile();
    log_on = true;
    write_game_record(b);
    std::string text;
    std::rewind(log_file);
    for (int c; (c = std::fgetc(log_file)) != EOF;) text += char(c);
    std::fclose(log_file);
    log_file = saved_file;
    log_on = saved_on;
    return text;
}

TEST(GameRecord, MovesAfterTheFenLine) {
    Searcher& s = board_at(start_position);
    play_moves(s, "e2e4 e7e5");
    EXPECT_EQ(record_of(s), std::string("\n[FEN \"") + start_position + "\"]\n\n1.e2e4 e7e5 \n\n");

    // Eight full moves a line.
    Searcher& t = board_at(start_position);
    play_moves(t, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 e2e4");
    EXPECT_EQ(record_of(t), std::string("\n[FEN \"") + start_position + "\"]\n\n" +
                                "1.g1f3 g8f6 2.f3g1 f6g8 3.g1f3 g8f6 4.f3g1 f6g8 5.g1f3 g8f6 "
                                "6.f3g1 f6g8 7.g1f3 g8f6 8.f3g1 f6g8 \n9.e2e4 \n\n");
}

TEST(GameRecord, NumbersFollowTheSetUpMoveNumber) {
    const char* fen = "4k3/8/8/8/8/8/8/4K2R b K - 3 12";
    Searcher& s = board_at(fen);
    play_moves(s, "e8d8 e1d1 d8e8");
    EXPECT_EQ(record_of(s), std::string("\n[FEN \"") + fen + "\"]\ne8d8 13.e1d1 d8e8 \n\n");
}

TEST(GameRecord, NothingWithoutALog) {
    Searcher& s = board_at(start_position);
    bool saved_on = log_on;
    log_on = false;
    testing::internal::CaptureStdout();
    write_game_record(s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    log_on = saved_on;
}

}  // namespace
