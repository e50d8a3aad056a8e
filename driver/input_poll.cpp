// Input during a search: pending lines are interpreted at once.
#include "driver/input_poll.h"

#include <sys/select.h>

#include "driver/console.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "driver/uci.h"
#include "search/stop.h"

bool input_available() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval zero{0, 0};
    return select(16, &readable, nullptr, nullptr, &zero) > 0;
}

bool read_line(char* buffer) {
    if (!read_input_line(buffer)) return false;
    release_output(true);
    print_log("<%012d>", ms_since(start_time));
    print_log("%s", buffer);
    return true;
}

void check_input() {
    if (uci_mode) {
        uci_check_input();
        return;
    }
    static char line[max_line];
    static char* words[max_words];
    while (input_available()) {
        if (!read_line(line)) {
            // End of input: a search without time limit (pondering, analysis) would
            // never end, and the program ends only after it.
            if (game_search.infinite) {
                analysis_mode = false;
                request_stop();
            }
            break;
        }
        tokenize(line, words);
        if (!parse_input_line(words)) {
            request_stop();
            return;
        }
    }
}
