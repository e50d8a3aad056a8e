// Driver state of the game, touched only by the main thread.
#pragma once
#include <cstdint>
#include "board/types.h"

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

void set_up_main_board();     // start-up: its storage and the initial position
void set_driver_defaults();   // start-up: the engine plays Black, style 0, resign 600
