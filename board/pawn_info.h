// Pawn-structure information, kept per Searcher and in every pawn-cache entry.
#pragma once
#include <cstdint>

struct PawnInfo {
    uint8_t passed_files[2];   // [white, black], bit f = file f
    uint8_t pawn_files[2];
    uint8_t shelter_king[2];   // [white, black] king squares the shelter was computed for
    uint8_t danger[2];         // [black king, white king]
    int8_t shelter[2];         // [black king, white king]
    uint8_t shelter_valid[2];  // [black king, white king]
};
