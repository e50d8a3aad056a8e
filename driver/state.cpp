// Driver state of the game.
#include "driver/state.h"
#include "search/searcher.h"

Searcher main_board;
int32_t engine_side = engine_plays_black;
int32_t game_result = game_running;
bool analysis_mode = false;
bool ponder_enabled = false;
Move ponder_move = 0;
int32_t resign_value = 600;
int32_t resign_count = 0;
ClockSettings clock_settings;
int32_t pv_style = 0;
int32_t multi_pv = 1;
GameSearch game_search;

namespace {
bool book_on = false;
}

bool book_use() { return book_on; }
void set_book_use(bool on) { book_on = on; }

// The storage has to be set up first, since new_game then puts the initial position into it.
void set_up_main_board() {
    init_searcher(main_board);
    new_game(main_board);
}

// main calls this before read_ini, so values from the configuration file stay; a later call would
// undo them.
void set_driver_defaults() {
    engine_side = engine_plays_black;
    pv_style = 0;
    resign_count = 0;
    resign_value = 600;
}
