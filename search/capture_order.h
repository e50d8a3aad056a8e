// The pickers' order of captures and promotions: most valuable victim (and promotion)
// first, least valuable attacker next, read from one table by the move's piece,
// captured and promotion codes.
#pragma once
#include "board/see.h"

struct CaptureOrder {
    int32_t score[4096];   // by bits 16 to 27 of the move
    constexpr CaptureOrder() : score() {
        for (int i = 0; i < 4096; i++) {
            const int piece = i & 15, captured = (i >> 4) & 15, promotion = i >> 8;
            if (piece < 14 && captured < 14 && promotion < 14)
                score[i] = 32 * see_value[promotion] + 16 * see_value[captured] - see_value[piece];
        }
    }
};
inline constexpr CaptureOrder capture_order_table;

inline int32_t capture_order(Move m) { return capture_order_table.score[(m >> 16) & 0xfff]; }
