// The evaluation's working record and its stages, shared by the eval/*.cpp files.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include "board/search_records.h"

struct ScorePair {
    int32_t mid;
    int32_t end;
};

// One evaluation in progress: the working pairs W (side[0]) and B (side[1]),
// the phase, the scales and what stage 2 derives from the pawns.
struct EvalContext {
    ScorePair side[2];
    int32_t phase;
    int32_t scale[2];
    uint8_t file_pawns[2][8];   // [colour][file], bit r = a pawn of that colour on rank r
    bool attacks[2];            // white_attacks, black_attacks
};

// Pawn terms, set at start-up.
extern ScorePair pawn_doubled, pawn_isolated_open, pawn_isolated, pawn_backward_open, pawn_backward,
    pawn_duo;
constexpr int passed_rank_value[8] = {0, 8, 14, 23, 45, 83, 113, 0};

// A set of squares turned into file bytes: bit r of byte f is the square on file f,
// rank r. Transposing the 8x8 bit matrix takes three swap steps instead of a
// multiply per file.
inline void file_bytes(uint64_t set, uint8_t out[8]) {
    static_assert(std::endian::native == std::endian::little, "byte f of the transpose is file f");
    uint64_t t = 0x0F0F0F0F00000000ull & (set ^ (set << 28));
    set ^= t ^ (t >> 28);
    t = 0x3333000033330000ull & (set ^ (set << 14));
    set ^= t ^ (t >> 14);
    t = 0x5500550055005500ull & (set ^ (set << 7));
    set ^= t ^ (t >> 7);
    std::memcpy(out, &set, 8);
}

// Ranks strictly above / below rank r in a file pawn byte.
constexpr uint8_t ranks_above(int r) { return uint8_t(0xFF << (r + 1)); }
constexpr uint8_t ranks_below(int r) { return uint8_t((1 << r) - 1); }

// King-step distance of two board squares by their 0x88 difference: a - b + 119 is
// 16 * (rank gap + 7) + (file gap + 7), one entry per pair of gaps.
struct DistanceTable {
    uint8_t d[239];
    constexpr DistanceTable() : d() {
        for (int i = 0; i < 239; i++) {
            int dr = (i >> 4) - 7, df = (i & 15) - 7;
            dr = dr < 0 ? -dr : dr;
            df = df < 0 ? -df : df;
            d[i] = uint8_t(df > dr ? df : dr);
        }
    }
};
constexpr DistanceTable distance_table;

inline int square_distance(Square a, Square b) { return distance_table.d[a - b + 119]; }

// Stage 1: material balance, bishop pair, endgame rules, trapped pieces. evaluate
// runs them on its own locals, which stay in registers until the lazy test is past.
void material_terms(const Board& b, ScorePair side[2]);
void endgame_rules(const Board& b, ScorePair side[2], int32_t scale[2]);
void trapped_terms(const Board& b, ScorePair side[2]);

// Stage 2 and 3.
void build_file_pawns(const Board& b, EvalContext& c);
ScorePair eval_pawns(Searcher& s, EvalContext& c);
void compute_shelter(Searcher& s, const EvalContext& c, bool need_white, bool need_black);
int32_t eval_passers(Searcher& s, const EvalContext& c);
void eval_pieces(Searcher& s, EvalContext& c);
// The king-attack term from tropism, attack units (danger included) and attackers.
int32_t king_attack_term(int32_t tropism, int32_t units, int32_t attackers);

// The evaluation cache's key. The position key has no side to move, but the pawn race
// counts a tempo for the side to move, so the two sides get apart keys.
inline uint64_t eval_cache_key(const Board& b) { return b.player == white ? b.hash_key : ~b.hash_key; }

// Blend of W and B, turned to the side to move and scaled: the scale is the one of
// the side ahead. Indexed by constants only, so that the sums can stay in registers.
inline int32_t blend(const Board& b, const ScorePair side[2], int32_t phase, const int32_t scale[2]) {
    int32_t mid = side[white].mid - side[black].mid;
    int32_t end = side[white].end - side[black].end;
    // mid * phase + end * (64 - phase), one multiply less.
    int32_t score = ((mid - end) * phase + end * 64) / 64;
    if (b.player == black) score = -score;
    if (scale[white] == 8 && scale[black] == 8) return score;   // nearly always
    bool white_ahead = (score > 0) == (b.player == white);
    return score * (white_ahead ? scale[white] : scale[black]) / 8;
}
int32_t blend_score(const Board& b, const EvalContext& c);

// The shelter term is stored halved: every term is even, and its range (-90 to 200)
// does not fit the 8-bit field.
inline int32_t shelter_term(const PawnInfo& info, int king) { return 2 * info.shelter[king]; }
