// Driver state of the game, touched only by the main thread.
#pragma once
#include <cstdint>
#include "board/types.h"
#include "search/request.h"

struct Searcher;

constexpr const char* engine_version = "2.6";

enum EngineSide : int32_t { engine_plays_white = white, engine_plays_black = black, engine_plays_neither = 2 };
enum GameResult : int32_t { game_running = 0, white_won = 1, black_won = 2, game_drawn = 3 };

extern Searcher main_board;   // the game position; never searched directly
extern int32_t engine_side;   // EngineSide: the colour the engine plays, or neither (force)
extern int32_t game_result;   // GameResult
extern bool analysis_mode;
extern bool ponder_enabled;
extern Move ponder_move;
extern int32_t resign_value;
extern int32_t resign_count;

// The settings a search request is made from (driver/game_search.cpp).
extern ClockSettings clock_settings;   // level, st, sd, time, otim; UCI go and Move Overhead
extern int32_t pv_style;               // "pvstyle": 1 the test-suite style (OutputStyle)
extern int32_t multi_pv;               // "MultiPV" (both dialogues): the best lines a search gives
bool book_use();                       // "book on|off", OwnBook, a book opened at start-up
void set_book_use(bool on);

// The game flow's search as its commands see it: a prediction or ponder search not yet
// hit or given up, and a search without time limit (pondering or analysing).
struct GameSearch {
    bool pondering = false;
    bool infinite = false;
};
extern GameSearch game_search;

void set_up_main_board();     // start-up: its storage and the initial position
void set_driver_defaults();   // start-up: the engine plays Black, style 0, resign 600
