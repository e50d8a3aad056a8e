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

constexpr int diagonal_dirs[4] = {17, 15, -15, -17};
constexpr int straight_dirs[4] = {16, -16, 1, -1};

// The squares from a square outward along each direction, diagonal ones first, in the
// order of the two lists above.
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

inline Square first_man(const int32_t* sq, Square s, int d) {
    s += d;
    while (sq[s] == empty) s += d;
    return s;
}

inline bool diagonal_slider(Piece c) { return piece_type[c] == queen || piece_type[c] == bishop; }
inline bool straight_slider(Piece c) { return piece_type[c] == queen || piece_type[c] == rook; }

// A slider found at x on the line with direction d (away from the target).
inline bool slides_along(Piece c, int d) {
    int ad = d < 0 ? -d : d;
    return (ad == 16 || ad == 1) ? straight_slider(c) : diagonal_slider(c);
}

}  // namespace

int see(const Board& b, Move m) {
    const int32_t* sq = b.squares;
    const Square from = move_from(m), to = move_to(m);
    const Piece mover = move_piece(m);
    const int gain0 = see_value[move_captured(m)];
    int v = see_value[mover];
    if (v > 1000) return gain0;
    const int diff = gain0 - v;
    const int me = piece_colour(mover), enemy = me ^ 1;
    // No enemy man reaches the target, even through the mover: nothing to exchange.
    if (!attacked_under(b, enemy, to, b.occupied ^ square_mask[from])) return gain0;
    Attackers a;

    auto pawn_at = [&](Square s, Piece code) {
        if (s == from || sq[s] != code) return false;
        a.add(piece_colour(code), s);
        return true;
    };
    if (pawn_at(to - 15, white_pawn) && enemy == white && diff + 100 < 0) return diff + 100;
    if (pawn_at(to - 17, white_pawn) && enemy == white && diff + 100 < 0) return diff + 100;
    if (pawn_at(to + 17, black_pawn) && enemy == black && diff + 100 < 0) return diff + 100;
    if (pawn_at(to + 15, black_pawn) && enemy == black && diff + 100 < 0) return diff + 100;
    for (int colour = 0; colour < 2; colour++)
        for (PieceNode* n = b.list_head[colour * 6 + knight]; n; n = n->next) {
            if (n->square == from || !(attack_vector(to - n->square).bits & 16)) continue;
            a.add(colour, n->square);
            if (colour == enemy && diff + 300 < 0) return diff + 300;
        }
    // The first man on each line from the target: the attack sets stop at it, so each
    // ray holds at most one of them.
    const int to64 = sq64(to);
    const uint64_t occ = b.occupied;
    const uint64_t diagonal_men = bishop_attacks(to64, occ) & occ;
    for (int i = 0; i < 4; i++) {
        uint64_t hit = diagonal_men & rays.bb[i][to64];
        if (!hit) continue;
        Square x = lowest_square(hit);
        Piece c = sq[x];
        if (x == from || !diagonal_slider(c)) continue;
        a.add(piece_colour(c), x);
        if (piece_colour(c) == enemy && piece_type[c] == bishop && diff + 300 < 0) return diff + 300;
    }
    const uint64_t straight_men = rook_attacks(to64, occ) & occ;
    for (int i = 4; i < 8; i++) {
        uint64_t hit = straight_men & rays.bb[i][to64];
        if (!hit) continue;
        Square x = lowest_square(hit);
        Piece c = sq[x];
        if (x == from || !straight_slider(c)) continue;
        a.add(piece_colour(c), x);
        if (piece_colour(c) == enemy && piece_type[c] == rook && diff + 500 < 0) return diff + 500;
    }
    for (int colour = 0; colour < 2; colour++) {
        PieceNode* k = b.list_head[colour * 6 + king];
        if (k && k->square != from && (attack_vector(to - k->square).bits & 1)) a.add(colour, k->square);
    }
    if (me == b.player) {
        int d = attack_vector(from - to).step;
        if (d) {
            Square x = first_man(sq, from, d);
            Piece c = sq[x];
            if (c != guard && slides_along(c, d)) a.add(piece_colour(c), x);
        }
    }
    if (a.count[enemy] == 0) return gain0;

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
