// The UCI dialogue fed arbitrary input lines as the engine reads them after "uci":
// through its session loop, through the input poll of every search a "go" starts and
// through the wait of an endless search, so that commands also arrive while searching
// and pondering. Every search ends at the latest when the poll reads the end of the
// input. Before the text goes in, option values are cut down (tables, threads), bench
// gets depth 1, and "quit" is left out.
#include <cstring>
#include <string>
#include <unistd.h>

#include "driver/uci.h"
#include "driver/uci_dialogue.h"
#include "engine_support.h"
#include "search/find_best_move.h"
#include "search/threads.h"

namespace {

constexpr size_t max_input = 16384;   // written to a pipe before it is read: below its capacity
constexpr int option_cap = 2;         // MB of table, threads, bitbase cache

bool is_number(const std::string& w) {
    size_t i = w[0] == '-' || w[0] == '+' ? 1 : 0;
    return i < w.size() && w.find_first_not_of("0123456789", i) == std::string::npos;
}

// One line, its words joined by blanks, with the caps applied. Zero bytes separate words
// as they do for the engine, which reads them as blanks.
std::string rewrite(const std::string& line) {
    std::string out, word;
    bool setoption = false, after_value = false, after_bench = false;
    auto flush = [&] {
        if (word.empty()) return;
        std::string w = word;
        word.clear();
        if (w == "quit") return;
        if (after_bench) {
            after_bench = false;
            if (is_number(w)) return;
        }
        if (w == "setoption") setoption = true;
        if (setoption && w == "value") after_value = true;
        else if (after_value && is_number(w) && (w.size() > 1 || w[0] > '0' + option_cap)) w = std::to_string(option_cap);
        if (!out.empty()) out += ' ';
        out += w;
        if (w == "bench") {
            out += " 1";
            after_bench = true;
        }
    };
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == 0) flush();   // the blanks of the engine's reader
        else word += c;
    }
    flush();
    return out + '\n';
}

std::string rewrite_all(const uint8_t* data, size_t size) {
    std::string out, line;
    for (size_t i = 0; i < size; i++) {
        char c = char(data[i]);
        if (c == '\n') {
            out += rewrite(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) out += rewrite(line);
    return out;
}

// A fresh engine after its start-up and "uci", no book.
void fresh_session() {
    set_book_use(false);
    fuzz::fresh_engine(60000);
    uci_new_game();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_input) return 0;
    std::string text = rewrite_all(data, size);
    if (!fuzz::feed_stdin(text)) return 0;

    fresh_session();
    run_uci();
    fuzz::check(!search_is_running(), "a search still runs after the input");
    return 0;
}
