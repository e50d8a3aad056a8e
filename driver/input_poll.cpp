// Input poll during a search: pending lines are interpreted at once, the time limits
// are applied, and the poll interval is tuned to about ten polls a second.
#include "driver/input_poll.h"

#include <sys/select.h>

#include "driver/console.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "driver/time_control.h"
#include "driver/uci.h"
#include "search/search.h"
#include "search/threads.h"

bool hold_input = false;

bool input_available() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval zero{0, 0};
    return select(16, &readable, nullptr, nullptr, &zero) > 0;
}

bool read_line(char* buffer) {
    if (!read_input_line(buffer)) return false;
    print_log("<%012d>", get_time() - start_time);
    print_log("%s", buffer);
    return true;
}

void check_input(Searcher& s) {
    static char line[max_line];
    static char* words[max_words];
    const int32_t elapsed = get_time() - search_start_time;
    if (elapsed != 0) {
        float rate = float(s.nodes) / (float(elapsed) / 100.0f);
        uint32_t per = uint32_t(int64_t(rate));
        int n = n_processors.load(std::memory_order_relaxed);
        if (n > 1) per /= uint32_t(n);
        // UCI polls ten times as often: "stop" wants its move at once, and its clocks
        // may be a second for the game.
        if (uci_mode) per /= 10;
        poll_interval = per <= 5000 ? 5000 : per >= 100000 ? 100000 : int32_t(per);
    }
    if (hold_input) return;
    if (uci_mode) {
        uci_check_input(s);
        apply_time_limits(elapsed);
        return;
    }
    while (input_available()) {
        if (!read_line(line)) {
            // End of input: a search without time limit (pondering, analysis) would
            // never end, and the program ends only after it.
            if (time_control.infinite.load()) {
                analysis_mode = false;
                abort_search = 1;
            }
            break;
        }
        tokenize(line, words);
        if (!parse_input_line(words)) {
            abort_search = 1;
            return;
        }
    }
    apply_time_limits(elapsed);
}

void apply_time_limits(int32_t elapsed) {
    if (time_control.infinite.load()) return;
    if (elapsed >= time_control.max_time.load() ||
        (root_fail_low.load() == 0 && elapsed >= time_control.search_time.load()))
        abort_search = 1;
}

void check_time_while_waiting() {
    if (!abort_search.load(std::memory_order_relaxed)) apply_time_limits(get_time() - search_start_time);
}
