// Public face of the knotlib bitbase library.
//
// Scores: 0 draw; a win for the side to move in d plies scores score_base - d, a loss
// in d plies -(score_base - d). d is at most 253, so a win scores 2746..2998: above
// 2560 (what a search 64 plies deep takes off), far above any evaluation gap, and
// below 3000, where mate scores begin.
#pragma once
#include <cstdint>

#define KNOTLIB_EXPORT __attribute__((visibility("default")))

extern "C" {
KNOTLIB_EXPORT void load_egbb_5men(char* path, int cache_size, int load_options);
KNOTLIB_EXPORT int probe_egbb_5men(int player, int w_king, int b_king, int piece1, int square1, int piece2,
                                   int square2, int piece3, int square3);
}

namespace kl {
struct Pos;
constexpr int not_covered = 99999;
constexpr int score_base = 2999;
// Score of a stored value (0 draw, else distance in plies + 1, odd distances winning).
inline int score_of_value(uint8_t v) {
    if (v == 0) return 0;
    int d = v - 1;
    return (d & 1) ? score_base - d : -(score_base - d);
}
int probe_position(const Pos& p);
int load_all(const char* dir, int cache_bytes, int load_type);
}  // namespace kl
