// The engine's tables and game state for the fuzz targets that drive it.
#pragma once
#include "bitbase/bitbase.h"
#include "board/attacks.h"
#include "board/board.h"
#include "book/book.h"
#include "driver/console.h"
#include "driver/state.h"
#include "eval/eval.h"
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/clear_hash.h"
#include "search/find_best_move.h"
#include "search/searcher.h"
#include "search/threads.h"
#include "support.h"

namespace fuzz {

// Once per process, as the start-up does it, without a configuration file, a book or
// a bitbase library.
inline void engine_start(int* argc, char*** argv) {
    enter_scratch_dir(argc, argv);
    quiet_stdout();
    init_processors();
    start_main_processor();
    bitbases_ready = true;
    bitbase_loader_started = true;
    init_attack_tables();
    build_pst();
    set_up_main_board();
    set_driver_defaults();
    set_book_use(false);
}

// Before each input: the start-up's tables (cleared), one thread, the start position,
// no log, no bitbases, and a clock of clock_ms for the engine and its opponent.
inline void fresh_engine(int32_t clock_ms) {
    log_on = false;
    egbb_loaded = 0;
    clock_settings = ClockSettings{};
    game_search = GameSearch{};
    clock_settings.time_left = clock_settings.opp_time_left = clock_ms;
    set_tt_size(256);
    set_eval_cache_size(0, 256);
    set_pawn_cache_size(0, 256);
    clear_hash();
    set_threads(1);
    new_game(main_board);
}

// Fixed-depth search settings, so that a search an input starts stays small.
inline void depth_limit(int depth) {
    clock_settings.fixed_time = no_time_limit;
    clock_settings.fixed_depth = depth;
}

// A Searcher of the target's own, ready for set_fen.
inline Searcher& own_board(int slot = 0) {
    static Searcher pool[2];
    static bool ready[2];
    Searcher& s = pool[slot];
    if (!ready[slot]) {
        init_searcher(s);
        ready[slot] = true;
    }
    s.ply = 0;
    s.current_node = &s.stack[0];
    return s;
}

}  // namespace fuzz
