// The interpreter fed arbitrary input lines as the engine reads them: on standard input,
// through the main loop and through the input poll of every search a line starts, so
// that commands also arrive during searches, pondering and analysis. Searches stay
// small: before the text goes in, the arguments that would set long searches, deep
// perfts, large tables or threads are cut down and "quit" is left out.
#include <cstring>
#include <string>
#include <unistd.h>

#include "driver/commands.h"
#include "driver/interpreter.h"
#include "engine_support.h"
#include "search/search.h"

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
    {"pht", {1}, 1},   {"mt", {1}, 1},    {"cores", {1}, 1},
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

// What a fresh engine has after its start-up, with a clock so short that a search
// for a move is over after its first iteration.
void fresh_game() {
    analysis_mode = false;
    ponder_enabled = false;
    ponder_move = 0;
    game_result = 0;
    log_on = false;
    book_on = false;
    egbb_loaded = 0;
    set_driver_defaults();
    time_control.moves_per_control = 10;
    time_control.increment = 0;
    time_control.time_left = time_control.opp_time_left = 10;
    time_control.fixed_time = no_time_limit;
    time_control.fixed_depth = 64;
    time_control.infinite = false;
    time_control.pondering = false;
    set_tt_size(256);
    set_eval_cache_size(processors[0], 256);
    set_pawn_cache_size(processors[0], 256);
    clear_hash();
    new_game(main_board);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::engine_start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_input) return 0;
    std::string text = rewrite_all(data, size);
    int fds[2];
    if (pipe(fds) != 0) return 0;
    fuzz::check(write(fds[1], text.data(), text.size()) == ssize_t(text.size()), "input pipe too small");
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);

    fresh_game();
    char line[max_line];
    char* words[max_words];
    while (read_input_line(line)) {   // the main loop of the engine
        tokenize(line, words);
        if (!parse_input_line(words)) break;
    }
    fuzz::check(!search_running, "a search still runs after the input");
    return 0;
}
