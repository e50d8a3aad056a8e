// The engine's start-up and its command line, then the idle share of the searches those
// commands ran: the time each thread waited for work over the threads' search time.
// The thread benchmark runs it in place of the engine, so its output is the engine's
// with one more line.
#include <cstdio>

#include "board/attacks.h"
#include "driver/command_stream.h"
#include "driver/console.h"
#include "driver/state.h"
#include "eval/eval.h"
#include "search/searcher.h"
#include "search/threads.h"

int main(int argc, char** argv) {
    set_up_console();
    start_main_processor();
    init_attack_tables();
    build_pst();
    set_up_main_board();
    set_driver_defaults();
    if (!read_ini()) return 1;
    reset_idle_time();
    CommandStream stream;
    stream_begin(stream);
    for (int i = 1; i < argc; i++) {
        stream_append(stream, " ");
        stream_append(stream, argv[i]);
    }
    stream_finish(stream);
    const int threads = thread_count();
    const double total = double(searching_us.load()) * threads;
    double idle = 0;
    for (int i = 0; i < threads; i++) idle += double(idle_us[i].load());
    std::printf("idle share %.1f%% of %d threads over %.2f s of search\n", total > 0 ? 100.0 * idle / total : 0.0,
                threads, searching_us.load() / 1e6);
    if (total > 0)
        std::printf("idle by cause: no root share %.1f%%, root moves left %.1f%%, root tail %.1f%%\n",
                    100.0 * idle_cause_us[idle_no_share].load() / total,
                    100.0 * idle_cause_us[idle_root_moves_left].load() / total,
                    100.0 * idle_cause_us[idle_root_tail].load() / total);
    return 0;
}
