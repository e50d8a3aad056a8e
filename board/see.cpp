// Static exchange evaluation on the unchanged board.
#include "board/see.h"

#include "board/attacks.h"

namespace {

struct Attackers {
    Square sq[2][16];
    int count[2] = {0, 0};
    int first[2] = {0, 0};
    void add(int colour, Square s) {
        if (count[colour] < 16) sq[colour][count[colour]++] = s;
    }
};

// The squares from a square outward along each direction, in the order the lists are
// filled: diagonals 17, 15, -15, -17, then lines 16, -16, 1, -1.
struct Rays {
    uint64_t bb[8][64];
    constexpr Rays() : bb() {
        constexpr int dirs[8] = {17, 15, -15, -17, 16, -16, 1, -1};
        for (int i = 0; i < 8; i++)
            for (int s = 0; s < 64; s++)
                for (int x = sq88(s) + dirs[i]; on_board(x); x += dirs[i]) bb[i][s] |= uint64_t(1) << sq64(x);
    }
};
constexpr Rays rays;

// Piece codes as bit sets, so a kind test is one shift.
constexpr unsigned code_set(Piece a, Piece c) { return 1u << a | 1u << c; }
constexpr unsigned knight_codes = code_set(white_knight, black_knight);
constexpr unsigned bishop_codes = code_set(white_bishop, black_bishop);
constexpr unsigned rook_codes = code_set(white_rook, black_rook);
constexpr unsigned queen_codes = code_set(white_queen, black_queen);
constexpr unsigned diagonal_codes = bishop_codes | queen_codes;
constexpr unsigned straight_codes = rook_codes | queen_codes;
inline bool is_kind(unsigned codes, Piece c) { return (codes >> c) & 1; }

inline Square first_man(const int32_t* sq, Square s, int d) {
    s += d;
    while (sq[s] == empty) s += d;
    return s;
}

// A slider found at x on the line with direction d (away from the target).
inline bool slides_along(Piece c, int d) {
    int ad = d < 0 ? -d : d;
    return is_kind((ad == 16 || ad == 1) ? straight_codes : diagonal_codes, c);
}

// The men of the set whose code is of the kind.
inline uint64_t of_kind(const int32_t* sq, uint64_t set, unsigned codes) {
    uint64_t out = 0;
    for (; set; set &= set - 1)
        if (is_kind(codes, sq[square88.of[__builtin_ctzll(set)]])) out |= set & -set;
    return out;
}

// Adds the sliders of one colour's set in ray order (rays first..first+3): one per ray.
inline void add_in_ray_order(Attackers& a, int colour, uint64_t set, int to64, int first) {
    if (!(set & (set - 1))) {
        if (set) a.add(colour, lowest_square(set));
        return;
    }
    for (int i = first; i < first + 4; i++)
        if (uint64_t hit = set & rays.bb[i][to64]) a.add(colour, lowest_square(hit));
}

// The king of a colour when it stands next to the target.
inline Square king_next_to(const Board& b, int colour, Square to) {
    const PieceNode* k = b.list_head[colour * 6 + king];
    return k && (attack_vector(to - k->square).bits & 1) ? k->square : -1;
}

// One colour's list: pawns, knights, diagonal sliders by ray, straight sliders by ray,
// king, the man behind the mover.
template <int colour>
[[gnu::always_inline]] inline void fill(Attackers& a, const int32_t* sq, Square from, Square to, uint64_t knights,
                                        uint64_t diagonal, uint64_t straight, Square k, Square behind) {
    constexpr Piece own_pawn = colour * 6 + pawn;
    constexpr int near = colour == white ? -15 : 17, far = colour == white ? -17 : 15;
    if (to + near != from && sq[to + near] == own_pawn) a.add(colour, to + near);
    if (to + far != from && sq[to + far] == own_pawn) a.add(colour, to + far);
    // Knights uncover no man behind them: their order among themselves is free.
    for (; knights; knights &= knights - 1) a.add(colour, lowest_square(knights));
    const int to64 = sq64(to);
    add_in_ray_order(a, colour, diagonal, to64, 0);
    add_in_ray_order(a, colour, straight, to64, 4);
    if (k >= 0 && k != from) a.add(colour, k);
    if (behind >= 0 && piece_colour(sq[behind]) == colour) a.add(colour, behind);
}

// The exchange on the target with both lists filled, the enemy to capture first.
int exchange(Attackers& a, const int32_t* sq, Square from, Square to, int gain0, int v, int enemy) {
    int gain[32];
    gain[0] = gain0;
    int n = 1;
    for (int side = enemy; a.first[side] < a.count[side] && n < 32; side ^= 1) {
        gain[n] = v - gain[n - 1];
        n++;
        Square* list = a.sq[side];
        int best = a.first[side];
        for (int i = best + 1; i < a.count[side]; i++)
            if (see_value[sq[list[i]]] < see_value[sq[list[best]]]) best = i;
        Square chosen = list[best];
        list[best] = list[a.first[side]];
        list[a.first[side]++] = chosen;
        v = see_value[sq[chosen]];
        int d = attack_vector(chosen - to).step;
        if (d) {
            Square x = first_man(sq, chosen, d);
            Piece c = sq[x];
            if (x != from && c != guard && slides_along(c, d)) a.add(piece_colour(c), x);
        }
    }
    while (--n > 0)
        if (-gain[n] < gain[n - 1]) gain[n - 1] = -gain[n];
    return gain[0];
}

// The enemy's men are found on bitboards first: most calls end on the quick exits or
// because no enemy man reaches the target. Only then are the lists filled. Ties between
// equal values go to the earlier man in a list, so the lists' order is part of the result.
template <int me>
int see_of(const Board& b, Move m, int gain0, int v) {
    constexpr int enemy = me ^ 1;
    const int32_t* sq = b.squares;
    const Square from = move_from(m), to = move_to(m);
    const int diff = gain0 - v;
    const int to64 = square64.of[to];
    const uint64_t occ = b.occupied;

    const bool enemy_pawn = enemy == white ? (sq[to - 15] == white_pawn || sq[to - 17] == white_pawn)
                                           : (sq[to + 17] == black_pawn || sq[to + 15] == black_pawn);
    if (enemy_pawn && diff + 100 < 0) return diff + 100;
    const uint64_t enemy_men = b.pieces_bb[enemy];
    const uint64_t enemy_knights = of_kind(sq, knight_attacks[to64] & enemy_men, knight_codes);
    if (enemy_knights && diff + 300 < 0) return diff + 300;
    // First men on the lines from the target; the mover's line is looked behind later.
    const uint64_t diagonal_men = bishop_attacks(to64, occ), straight_men = rook_attacks(to64, occ);
    const uint64_t enemy_diagonal = of_kind(sq, diagonal_men & enemy_men, diagonal_codes);
    if (diff + 300 < 0 && of_kind(sq, enemy_diagonal, bishop_codes)) return diff + 300;
    const uint64_t enemy_straight = of_kind(sq, straight_men & enemy_men, straight_codes);
    if (diff + 500 < 0 && of_kind(sq, enemy_straight, rook_codes)) return diff + 500;
    const Square enemy_king = king_next_to(b, enemy, to);
    // The man behind the mover joins when the mover is the side to move's.
    Square behind = -1;
    if (me == b.player) {
        if (int d = attack_vector(from - to).step) {
            Square x = first_man(sq, from, d);
            if (sq[x] != guard && slides_along(sq[x], d)) behind = x;
        }
    }
    if (!enemy_pawn && !(enemy_knights | enemy_diagonal | enemy_straight) && enemy_king < 0 &&
        (behind < 0 || piece_colour(sq[behind]) != enemy))
        return gain0;

    const uint64_t own_men = b.pieces_bb[me] & ~square_mask[from];
    Attackers a;
    fill<enemy>(a, sq, from, to, enemy_knights, enemy_diagonal, enemy_straight, enemy_king, behind);
    fill<me>(a, sq, from, to, of_kind(sq, knight_attacks[to64] & own_men, knight_codes),
             of_kind(sq, diagonal_men & own_men, diagonal_codes), of_kind(sq, straight_men & own_men, straight_codes),
             king_next_to(b, me, to), behind);
    if (a.count[me] == 0) {
        // Only the enemy takes back, unless its man uncovers one of ours behind it.
        const Square* list = a.sq[enemy];
        int best = 0;
        for (int i = 1; i < a.count[enemy]; i++)
            if (see_value[sq[list[i]]] < see_value[sq[list[best]]]) best = i;
        const Square chosen = list[best];
        const int d = attack_vector(chosen - to).step;
        if (!d) return diff;
        const Square x = first_man(sq, chosen, d);
        const Piece c = sq[x];
        if (x == from || c == guard || !slides_along(c, d) || piece_colour(c) != me) return diff;
    }
    return exchange(a, sq, from, to, gain0, v, enemy);
}

}  // namespace

int see(const Board& b, Move m) {
    const Piece mover = move_piece(m);
    const int gain0 = see_value[move_captured(m)];
    const int v = see_value[mover];
    if (v > 1000) return gain0;
    return piece_colour(mover) == white ? see_of<white>(b, m, gain0, v) : see_of<black>(b, m, gain0, v);
}
