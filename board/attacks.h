// Geometry tables and attack, legality and pin tests.
#pragma once
#include <cstdint>
#include "board/board.h"

// The kinds of men that can attack along a square difference.
enum AttackBits : int32_t {
    attack_king = 1, attack_queen = 2, attack_rook = 4, attack_bishop = 8, attack_knight = 16,
    attack_white_pawn = 32, attack_black_pawn = 64
};

struct AttackVector {
    int32_t step;   // unit step from a toward t along a line, 0 if none
    int32_t bits;   // AttackBits
};

// Indexed by (target - origin) + 128.
extern AttackVector attack_vector_table[256];
inline const AttackVector& attack_vector(int diff) { return attack_vector_table[diff + 128]; }

// By piece code.
constexpr int attack_bit[14] = {0, attack_king, attack_queen, attack_rook, attack_bishop, attack_knight,
                                attack_white_pawn, attack_king, attack_queen, attack_rook, attack_bishop,
                                attack_knight, attack_black_pawn, 0};
extern uint64_t between[64][64];
extern uint64_t knight_attacks[64];
extern uint64_t king_attacks[64];

struct Magic {
    uint64_t mask;         // relevant occupancy: the rays without the edge squares
    uint64_t multiplier;
    uint64_t* table;
    int shift;
};
extern Magic bishop_magics[64];
extern Magic rook_magics[64];
void init_magics();

inline uint64_t bishop_attacks(int s64, uint64_t occupancy) {
    const Magic& m = bishop_magics[s64];
    return m.table[((occupancy & m.mask) * m.multiplier) >> m.shift];
}
inline uint64_t rook_attacks(int s64, uint64_t occupancy) {
    const Magic& m = rook_magics[s64];
    return m.table[((occupancy & m.mask) * m.multiplier) >> m.shift];
}
inline uint64_t queen_attacks(int s64, uint64_t occupancy) {
    return bishop_attacks(s64, occupancy) | rook_attacks(s64, occupancy);
}
// 0x88 square to 0..63 by table: one load where the hot loops convert a man's square.
struct Square64 {
    uint8_t of[128];
    constexpr Square64() : of() {
        for (int s = 0; s < 128; s++) of[s] = uint8_t(sq64(s));
    }
};
inline constexpr Square64 square64;
// And back, for a bit set's lowest square where it only feeds a load.
struct Square88 {
    uint8_t of[64];
    constexpr Square88() : of() {
        for (int s = 0; s < 64; s++) of[s] = uint8_t(sq88(s));
    }
};
inline constexpr Square88 square88;
// 0x88 square of the lowest set bit (set non-zero).
inline Square lowest_square(uint64_t set) { return sq88(__builtin_ctzll(set)); }

void init_attack_tables();            // once at start-up, before any position

int attacked(const Board& b, int side, Square s);
// attacked with the sliders' lines taken from occ (side is white or black); s64 is sq64(s).
[[gnu::always_inline]] inline int attacked_at(const Board& b, int side, Square s, int s64, uint64_t occ) {
    const int32_t* sq = b.squares;
    const int base = side * 6;
    if (side == white) {
        if (sq[s - 17] == white_pawn || sq[s - 15] == white_pawn) return 1;
    } else {
        if (sq[s + 17] == black_pawn || sq[s + 15] == black_pawn) return 1;
    }
    const uint64_t men = b.pieces_bb[side];
    for (uint64_t set = knight_attacks[s64] & men; set; set &= set - 1)
        if (sq[lowest_square(set)] == base + knight) return 1;
    for (uint64_t set = bishop_attacks(s64, occ) & men; set; set &= set - 1) {
        Piece c = sq[lowest_square(set)];
        if (c == base + bishop || c == base + queen) return 1;
    }
    for (uint64_t set = rook_attacks(s64, occ) & men; set; set &= set - 1) {
        Piece c = sq[lowest_square(set)];
        if (c == base + rook || c == base + queen) return 1;
    }
    for (uint64_t set = king_attacks[s64] & men; set; set &= set - 1)
        if (sq[lowest_square(set)] == base + king) return 1;
    return 0;
}
inline int attacked_under(const Board& b, int side, Square s, uint64_t occ) {
    return attacked_at(b, side, s, sq64(s), occ);
}
// No square of a castling king's way attacked, the castling rook off its square (it may
// hide a slider that would see the king on its target).
[[gnu::always_inline]] inline bool castle_path_safe(const Board& b, int opp, const CastleWay& w) {
    const uint64_t occ = b.occupied ^ w.rook;
    for (uint64_t set = w.path; set; set &= set - 1) {
        const int s64 = __builtin_ctzll(set);
        if (attacked_at(b, opp, sq88(s64), s64, occ)) return false;
    }
    return true;
}
// Most moves are of a man off every line through its king: legal at once.
int is_illegal_line(const Board& b, Move m);
inline int is_illegal(const Board& b, Move m) {
    if (m & castle_flag) return 0;
    if (!(m & ep_flag) && piece_type[move_piece(m)] != king &&
        attack_vector(move_from(m) - king_square(b, b.player)).step == 0)
        return 0;
    return is_illegal_line(b, m);
}
int pin_direction(const Board& b, Square s, int colour);
// The men of `colour` that stand between their king and an enemy slider on its line.
uint64_t pinned_men(const Board& b, int colour);
// is_illegal, with the pinned men of the side to move already known.
inline int is_illegal_pinned(const Board& b, Move m, uint64_t pinned) {
    if (m & castle_flag) return 0;
    if ((m & ep_flag) || piece_type[move_piece(m)] == king) return is_illegal_line(b, m);
    const Square from = move_from(m);
    if (!(pinned & square_mask[from])) return 0;
    const int d = attack_vector(from - king_square(b, b.player)).step, ms = attack_vector(move_to(m) - from).step;
    return (d < 0 ? -d : d) != (ms < 0 ? -ms : ms);
}
int is_valid_move(const Board& b, Move m);
int pawn_push_class(const Board& b, Move m);
