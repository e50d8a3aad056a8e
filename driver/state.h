// Driver state of the game, touched only by the main thread.
#pragma once
#include <cstdint>
#include "board/types.h"

struct Searcher;

extern Searcher main_board;   // the game position; never searched directly
extern int32_t engine_side;   // 0 White, 1 Black, 2 neither (force)
extern int32_t game_result;   // 0 running, 1 White won, 2 Black won, 3 draw
extern bool analysis_mode;
extern bool ponder_enabled;
extern Move ponder_move;
extern int32_t resign_value;
extern int32_t resign_count;
extern int32_t pv_style;

void set_driver_defaults();   // start-up: the engine plays Black, style 0, resign 600
