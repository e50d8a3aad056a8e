// Static exchange evaluation.
#pragma once
#include "board/board.h"

// Indexed by piece code; empty and the last code count zero.
constexpr int see_value[14] = {0, 9900, 900, 500, 300, 300, 100, 9900, 900, 500, 300, 300, 100, 0};
int see(const Board& b, Move m);
