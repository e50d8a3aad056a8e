// Driver state of the game.
#include "driver/state.h"

#include <chrono>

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
StrengthSetting strength_setting;

namespace {
bool book_on = false;
}

bool book_use() { return book_on; }
void set_book_use(bool on) { book_on = on; }

void new_strength_seed() {
    static uint64_t games = 0;
    const uint64_t now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    strength_setting.seed = now ^ (++games * 0x9e3779b97f4a7c15ull);
}

void set_up_main_board() {
    init_searcher(main_board);
    new_game(main_board);
}

void set_driver_defaults() {
    engine_side = engine_plays_black;
    pv_style = 0;
    resign_count = 0;
    resign_value = 600;
}
