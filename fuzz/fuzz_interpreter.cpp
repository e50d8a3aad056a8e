// The interpreter fed arbitrary input lines as the engine reads them: on standard input,
// through the main loop and through the input poll of every search a line starts, so
// that commands also arrive during searches, pondering and analysis. Searches stay
// small: before the text goes in, the arguments that would set long searches, deep
// perfts, large tables or books, or more than two threads are cut down and "quit" is
// left out.
#include <cstring>
#include <string>
#include <unistd.h>

#include "driver/commands.h"
#include "driver/interpreter.h"
#include "engine_support.h"
#include "search/find_best_move.h"
#include "search/threads.h"

namespace {

constexpr size_t max_input = 16384;   // written to a pipe before it is read: below its capacity

// The highest value kept for the first argument of a command, then for its later ones.
struct Cap {
    const char* command;
    int limits[3];
    int count;
};
constexpr Cap caps[] = {
    {"sd", {3}, 1},    {"perft", {3}, 1}, {"st", {0}, 1},  {"level", {INT32_MAX, 0, 0}, 3},
    {"time", {1}, 1},  {"otim", {1}, 1},  {"ht", {1}, 1},  {"eht", {1}, 1},
    {"pht", {1}, 1},   {"mt", {2}, 1},    {"cores", {2}, 1}, {"MultiPV", {3}, 1},
    {"build", {INT32_MAX, INT32_MAX, 100000}, 3},   // SIZE: the sanitizer stops at a 32 GB request
};

// One piece as the engine's reader takes it (up to 255 characters or a line end),
// rewritten into words joined by blanks.
std::string rewrite(const char* piece) {
    char copy[max_line];
    std::snprintf(copy, sizeof copy, "%s", piece);
    char* words[max_words];
    tokenize(copy, words);
    std::string out;
    for (int i = 0; words[i]; i++) {
        if (std::strcmp(words[i], "quit") == 0) continue;
        if (!out.empty()) out += ' ';
        out += words[i];
        for (const Cap& c : caps) {
            if (std::strcmp(words[i], c.command) != 0) continue;
            for (int k = 0; k < c.count && words[i + 1]; k++) {
                i++;
                int v = word_to_int(words[i]);
                out += ' ';
                out += v > c.limits[k] ? std::to_string(c.limits[k]) : std::string(words[i]);
            }
            break;
        }
    }
    return out + '\n';
}

// The whole input, piece by piece.
std::string rewrite_all(const uint8_t* data, size_t size) {
    std::string out;
    size_t at = 0;
    while (at < size) {
        char piece[max_line];
        size_t n = 0;
        while (n < max_line - 1 && at < size) {
            piece[n] = char(data[at++]);
            if (piece[n++] == '\n') break;
        }
        piece[n] = 0;
        out += rewrite(piece);
    }
    return out;
}

// Files an input may name, made again before every input: a PGN file and a book built
// from it (open as book.dat) and an EPD file.
const char games_pgn[] =
    "[Result \"1-0\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n"
    "[Result \"0-1\"]\n1. e4 c5 2. Nf3 d6 3. d4 cxd4 0-1\n"
    "[Result \"1/2-1/2\"]\n1. d4 d5 2. c4 e6 3. Nc3 Nf6 1/2-1/2\n";
const char test_epd[] =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - bm e2a6;\n"
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -\n"
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#;\n";

void fresh_files() {
    static std::string book;
    if (book.empty()) {
        fuzz::write_file("games.pgn", reinterpret_cast<const uint8_t*>(games_pgn), sizeof games_pgn - 1);
        build_book(main_board, "games.pgn", "book.dat", 100, 10, "both");
        FILE* f = std::fopen("book.dat", "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) book += char(c);
        if (f) std::fclose(f);
        fuzz::check(book.size() > 8, "no book built for the interpreter");
    }
    fuzz::write_file("games.pgn", reinterpret_cast<const uint8_t*>(games_pgn), sizeof games_pgn - 1);
    fuzz::write_file("test.epd", reinterpret_cast<const uint8_t*>(test_epd), sizeof test_epd - 1);
    fuzz::write_file("book.dat", reinterpret_cast<const uint8_t*>(book.data()), book.size());
    open_book_file("book.dat");
}

// What a fresh engine has after its start-up, with a clock so short that a search
// for a move is over after its first iteration.
void fresh_game() {
    analysis_mode = false;
    ponder_enabled = false;
    ponder_move = 0;
    game_result = 0;
    fresh_files();
    set_driver_defaults();
    fuzz::fresh_engine(10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_input) return 0;
    std::string text = rewrite_all(data, size);
    if (!fuzz::feed_stdin(text)) return 0;

    fresh_game();
    char line[max_line];
    char* words[max_words];
    while (read_input_line(line)) {   // the main loop of the engine
        tokenize(line, words);
        if (!parse_input_line(words)) break;
    }
    fuzz::check(!search_is_running(), "a search still runs after the input");
    return 0;
}
