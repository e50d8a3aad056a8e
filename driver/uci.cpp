// The UCI dialogue: whole input lines, the dispatch table of its commands, the session
// loop and its part of the input poll.
#include "driver/uci.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "driver/bench.h"
#include "driver/console.h"
#include "driver/input_poll.h"
#include "driver/state.h"
#include "driver/uci_dialogue.h"
#include "search/find_best_move.h"
#include "search/stop.h"

bool uci_mode = false;
bool quit_after_search = false;

namespace {

// GUIs send whole move lists on one line: thousands of moves fit.
constexpr int uci_line_size = 1 << 16;

constexpr char blanks[] = " \t\r\n";   // UCI words: '=' is no separator here
bool is_blank(char c) { return c != 0 && std::strchr(blanks, c) != nullptr; }

// One whole line, newline dropped and zero bytes read as blanks; a line longer than the
// buffer is read to its end and reported. False at end of input.
bool read_whole_line(char* line, bool* too_long) {
    *too_long = false;
    int n = read_input_line(line, uci_line_size);
    if (n == 0) return false;
    bool ended = line[n - 1] == '\n';
    if (ended) n--;
    char rest[max_line];
    while (!ended) {
        const int got = read_input_line(rest, sizeof rest);
        if (got == 0) break;
        ended = rest[got - 1] == '\n';
        if (got > (ended ? 1 : 0)) *too_long = true;
    }
    for (int i = 0; i < n; i++)
        if (line[i] == 0) line[i] = ' ';
    line[n] = 0;
    print_log("<%012d>", ms_since(start_time));
    print_log("%s\n", line);
    return true;
}

void cmd_uci(UciWords&) {
    print_reserved("id name Vorlane %s\n", engine_version);
    print_reserved("id author the Vorlane developers\n");
    print_uci_options();
    print_reserved("uciok\n");
}

void cmd_ignore(UciWords&) {}

// Every command before this one has taken effect: tables and threads change at once,
// a bitbase load is waited for here.
void cmd_isready(UciWords&) {
    finish_bitbase_load();
    print_reserved("readyok\n");
}

void cmd_newgame(UciWords&) { uci_new_game(); }
void cmd_stop(UciWords&) { uci_stop(); }
void cmd_ponderhit(UciWords&) { uci_ponderhit(); }
// During a search its bestmove comes first: the GUI waits for it.
void cmd_quit(UciWords&) {
    if (!search_is_running() && !uci_waiting()) std::exit(0);
    quit_after_search = true;
    uci_quit_search();
}

void cmd_bench(UciWords& w) {
    const char* depth = next_word(w);
    run_bench(depth);
}

struct UciCommand {
    const char* name;
    void (*run)(UciWords&);
    bool needs_idle;   // refused while a search runs or waits for its stop
};

constexpr UciCommand uci_commands[] = {
    {"uci", cmd_uci, false},
    {"debug", cmd_ignore, false},
    {"isready", cmd_isready, false},
    {"setoption", uci_setoption, false},   // refuses all but Clear Hash during a search
    {"register", cmd_ignore, false},
    {"ucinewgame", cmd_newgame, false},   // a running search keeps its tables until it ends
    {"position", uci_position, false},     // the game board; a running search has its own copy
    {"go", uci_go, true},
    {"stop", cmd_stop, false},
    {"ponderhit", cmd_ponderhit, false},
    {"quit", cmd_quit, false},
    {"bench", cmd_bench, true},
};

const UciCommand* find_uci_command(const char* word) {
    for (const UciCommand& c : uci_commands)
        if (std::strcmp(c.name, word) == 0) return &c;
    return nullptr;
}

// Words before the first command are skipped, as the protocol asks.
void run_line(char* line, bool too_long) {
    if (too_long) {
        info_string("line longer than %d characters ignored", uci_line_size - 1);
        return;
    }
    UciWords w{line};
    const char* first = next_word(w);
    if (!first) return;
    const UciCommand* c = nullptr;
    for (const char* word = first; word && !(c = find_uci_command(word));) word = next_word(w);
    if (!c) {
        info_string("unknown command: %.80s", first);
        return;
    }
    if (c->needs_idle && (search_is_running() || uci_waiting())) {
        info_string("%s not carried out: a search is running", c->name);
        return;
    }
    c->run(w);
}

}  // namespace

char* next_word(UciWords& w) { return next_token(&w.rest, blanks); }

char* rest_of_line(UciWords& w) {
    char* p = w.rest;
    while (is_blank(*p)) p++;
    char* end = p + std::strlen(p);
    while (end > p && is_blank(end[-1])) end--;
    *end = 0;
    w.rest = end;
    return p;
}

bool same_name(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

void info_string(const char* format, ...) {
    char text[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    print_reserved("info string %s\n", text);
}

bool is_uci_request(const char* line) {
    while (is_blank(*line)) line++;
    if (std::strncmp(line, "uci", 3) != 0) return false;
    for (line += 3; *line; line++)
        if (!is_blank(*line)) return false;
    return true;
}

bool run_next_line() {
    static char line[uci_line_size];
    bool too_long;
    if (!read_whole_line(line, &too_long)) return false;
    run_line(line, too_long);
    return true;
}

void run_uci() {
    uci_mode = true;
    stdout_reserved = true;
    UciWords none{const_cast<char*>("")};
    cmd_uci(none);
    static char line[uci_line_size];
    bool too_long;
    while (read_whole_line(line, &too_long)) run_line(line, too_long);
}

// Lines after one that ends the search ("stop" and then the next "position" and "go",
// as GUIs send them at once) wait for the main loop, so that their "go" finds no search.
void uci_check_input() {
    while (!stop_requested() && input_available()) {
        if (!run_next_line()) {
            uci_quit_search();
            break;
        }
    }
}
