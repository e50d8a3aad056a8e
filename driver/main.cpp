// Process entry: start-up in its fixed order, then the input loop.
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "bitbase/bitbase.h"
#include "board/attacks.h"
#include "board/board.h"
#include "book/book.h"
#include "driver/bench.h"
#include "driver/command_stream.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "driver/uci.h"
#include "eval/eval.h"
#include "search/searcher.h"
#include "search/threads.h"
#ifdef VORLANE_MPI
#include "driver/cluster.h"
#include "search/cluster.h"
#include "search/cluster_worker.h"
#endif

namespace {

// The arguments, each after one blank, as one command text.
bool run_command_line(int argc, char** argv) {
    CommandStream stream;
    stream_begin(stream);
    // Starts at 1 to leave out the program name. Without the blank, "sd" and "8" would run
    // together as "sd8".
    for (int i = 1; i < argc; i++) {
        stream_append(stream, " ");
        stream_append(stream, argv[i]);
    }
    return stream_finish(stream);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VORLANE_MPI
    // Under mpirun: process 0 is the engine the interface sees, the others search for it.
    if (!cluster_start(&argc, &argv)) return 1;
    const bool worker = cluster_rank != 0;
    if (worker) silence_output();
#else
    const bool worker = false;
#endif
    // "vorlane bench [depth]" needs no configuration, book or bitbases: any directory.
    const bool bench_only = argc > 1 && std::strcmp(argv[1], "bench") == 0;
    set_up_console();
    // Held output is not lost when the run ends before any input ("quit" in vorlane.ini).
    std::atexit([] { release_output(true); });
    bool have_ini = false;
    if (!bench_only) {
        // A program that starts the engine (a GUI probing its protocol) sees nothing
        // before its first line; on a terminal the start-up shows at once.
        if (!isatty(0) && !worker) hold_output();
        // The other processes look for the same directory, so that relative paths (the
        // bitbases) name the files process 0 names.
        have_ini = enter_config_dir();
        if (have_ini && !worker) open_log();
        if (!worker) print_std("feature done=0\n");
    }
    start_time = get_time();
    start_main_processor();
    init_attack_tables();
    build_pst();
    set_up_main_board();
    set_driver_defaults();
#ifdef VORLANE_MPI
    if (worker) return run_cluster_worker();
#endif
    new_strength_seed();
    if (bench_only) return run_bench(argc > 2 ? argv[2] : nullptr) ? 0 : 1;
    set_book_use(open_book());
    if (!have_ini) {
        report_missing_ini();
        return 1;
    }
    if (!read_ini()) return 0;

    start_bitbase_loader();
    wait_for_bitbases();
    send_owed_feature_done();

    if (!run_command_line(argc, argv)) return 0;
#ifdef VORLANE_MPI
    cluster_send_settings();   // the others load their tables and bitbases meanwhile
#endif
    if (!log_on) close_log();
    print_log("==============================\n");

    char line[max_line];
    char* words[max_words];
    bool first = true;
    while (read_input_line(line)) {
        print_log("<%012d>", ms_since(start_time));
        print_log("%s", line);
        if (first && is_uci_request(line)) {
            release_output(false);   // the start-up lines are in the log; UCI begins with "id name"
            run_uci();
            return 0;
        }
        release_output(true);
        if (tokenize(line, words) > 1) first = false;
        if (!parse_input_line(words)) break;
    }
    return 0;
}
