// Stage 1 endgame rules (applied in a fixed order, since the scales are integers)
// and the trapped-piece patterns.
#include "board/attacks.h"
#include "eval/eval_terms.h"

namespace {

constexpr uint64_t file_a_bb = 0x0101010101010101ull;
constexpr uint64_t file_h_bb = file_a_bb << 7;

constexpr bool dark_square(Square s) { return ((rank_of(s) + file_of(s)) & 1) == 0; }

constexpr int code_of(int colour, int type) { return type + 6 * colour; }

// The rook pawn with no bishop or the wrong one: true when the defender holds the corner.
bool rook_pawn_draw(const Board& b, int colour) {
    int enemy = 1 - colour;
    int material = b.piece_material[colour];
    bool has_bishop = b.man_count[code_of(colour, bishop)] == 1;
    if (!(material == 0 || (material == 3 && has_bishop))) return false;
    uint64_t pawns = b.pawns_bb[colour];
    if (pawns == 0) return false;
    int file;
    if ((pawns & ~file_a_bb) == 0) file = 0;
    else if ((pawns & ~file_h_bb) == 0) file = 7;
    else return false;

    // The most advanced pawn, seen from its own side.
    int lead = colour == white ? 63 - __builtin_clzll(pawns) : __builtin_ctzll(pawns);
    int lead_rank = lead >> 3;
    int last = colour == white ? 7 : 0;   // promotion rank
    Square corner = last * 16 + file;
    if (has_bishop) {
        Square bsq = b.list_head[code_of(colour, bishop)]->square;
        if (dark_square(bsq) == dark_square(corner)) return false;
    }

    int side_file = file == 0 ? 1 : 6;
    Square k = king_square(b, enemy);
    int kf = file_of(k), kr = rank_of(k);
    int near_rank = colour == white ? 6 : 1;
    bool near_corner = (kf == file || kf == side_file) && (kr == last || kr == near_rank);
    bool ahead_on_side = kf == side_file && (colour == white ? kr > lead_rank : kr < lead_rank);
    if (!near_corner && !ahead_on_side) return false;

    // No enemy pawn on the neighbouring file from the lead pawn's rank to the defender's second rank.
    int from = colour == white ? lead_rank : 1;
    int to = colour == white ? 6 : lead_rank;
    for (int r = from; r <= to; ++r)
        if (b.squares[r * 16 + side_file] == code_of(enemy, pawn)) return false;
    return true;
}

}  // namespace

namespace {

// The opposite-bishops ending of equal pieces: 1 with the bishops alone, 2 with other
// pieces, 0 when it does not apply.
[[gnu::noinline]] int opposite_bishops(const Board& s) {
    const int* M = s.piece_material;
    if (M[white] != M[black] || s.man_count[white_bishop] != 1 || s.man_count[black_bishop] != 1) return 0;
    int pd = s.pawn_count[white] - s.pawn_count[black];
    Square wb = s.list_head[white_bishop]->square, bb = s.list_head[black_bishop]->square;
    if (dark_square(wb) == dark_square(bb) || pd < -2 || pd > 2) return 0;
    return M[white] + M[black] == 6 ? 1 : 2;
}

}  // namespace

void endgame_rules(const Board& s, ScorePair side[2], int32_t scale[2]) {
    const int P[2] = {s.pawn_count[white], s.pawn_count[black]};
    const int M[2] = {s.piece_material[white], s.piece_material[black]};
    const int knights[2] = {s.man_count[white_knight], s.man_count[black_knight]};
    const int bishops[2] = {s.man_count[white_bishop], s.man_count[black_bishop]};
    // With two pawns and more than a minor on each side, only the opposite bishops
    // (rule 7) can apply. The four bounds as one sign test: all of P - 2 and M - 4
    // are non-negative.
    if (((P[white] - 2) | (P[black] - 2) | (M[white] - 4) | (M[black] - 4)) < 0) {
        int dist = square_distance(king_square(s, white), king_square(s, black));

        // 1. Pawn ending.
        if (M[white] + M[black] == 0) {
            if (P[white] > P[black]) side[white].end += 100;
            else if (P[black] > P[white]) side[black].end += 100;
        }
        // 2. Bare king against pieces.
        for (int us = white; us <= black; ++us) {
            int them = 1 - us;
            if (M[them] == 0 && P[them] == 0 && M[us] >= 5) side[us].end += 500 - 10 * dist;
        }
        // 3. Too little to win.
        for (int us = white; us <= black; ++us)
            if (P[us] == 0 && (M[us] < 4 || (M[us] == 6 && knights[us] == 2))) scale[us] = 0;
        // 4. Rook pawn with no or the wrong bishop.
        for (int us = white; us <= black; ++us)
            if (rook_pawn_draw(s, us)) scale[us] = 0;
        // 5. No pawns.
        for (int us = white; us <= black; ++us) {
            int them = 1 - us;
            int d = M[us] - M[them];
            if (P[us] != 0 || d < 0 || d > 3) continue;
            int shift = bishops[us] == 2 && knights[them] == 1 ? 1 : 3;
            scale[us] >>= shift;
        }
        // 6. One pawn.
        for (int us = white; us <= black; ++us) {
            int them = 1 - us;
            if (P[us] != 1 || M[them] < M[us]) continue;
            bool hopeless = M[us] == 3 || (M[us] == 6 && knights[us] == 2) || M[them] - M[us] >= 3;
            scale[us] /= hopeless ? 8 : 4;
        }
    }
    // 7. Opposite bishops: the test out of line, behind the rare few-pieces bound, so
    // that the common case costs one comparison.
    if (M[white] + M[black] <= 16) {
        int kind = opposite_bishops(s);
        if (kind != 0) {
            for (int us = white; us <= black; ++us) {
                if (P[us] < P[1 - us]) continue;
                scale[us] = kind == 1 ? scale[us] / 2 : scale[us] * 3 / 4;
            }
        }
    }
}

namespace {

// Minor pieces shut in on the rim: the piece on `at` with an enemy pawn on `pawn_at`
// (or on `pawn_or`) costs the piece's side 50 in both phases.
struct Trap {
    int colour;
    Piece piece;
    Square at;
    Square pawn_at;
    Square pawn_or;
};
constexpr Trap rim_traps[] = {
    {white, white_bishop, square_of("a6"), square_of("b5"), square_of("b5")},
    {white, white_bishop, square_of("h6"), square_of("g5"), square_of("g5")},
    {black, black_bishop, square_of("a3"), square_of("b4"), square_of("b4")},
    {black, black_bishop, square_of("h3"), square_of("g4"), square_of("g4")},
    {white, white_knight, square_of("a8"), square_of("a7"), square_of("c7")},
    {white, white_knight, square_of("h8"), square_of("h7"), square_of("g7")},
    {black, black_knight, square_of("a1"), square_of("a2"), square_of("c2")},
    {black, black_knight, square_of("h1"), square_of("h2"), square_of("g2")},
};

// Bishops caught behind a pawn chain: on `corner`, or on `inner` with an enemy pawn on
// `chain`; an enemy pawn on `lock` closes the cage.
struct Cage {
    int colour;
    Square corner, inner, chain, lock;
};
constexpr Cage cages[] = {
    {white, square_of("a7"), square_of("b8"), square_of("c7"), square_of("b6")},
    {white, square_of("h7"), square_of("g8"), square_of("f7"), square_of("g6")},
    {black, square_of("a2"), square_of("b1"), square_of("c2"), square_of("b3")},
    {black, square_of("h2"), square_of("g1"), square_of("f2"), square_of("g3")},
};

// Knights on the seventh (second) rank fenced in by the pawn on `block` and one on `a` or `b`.
struct Fence {
    int colour;
    Square knight, block, a, b;
};
constexpr Fence fences[] = {
    {white, square_of("a7"), square_of("b7"), square_of("c6"), square_of("a6")},
    {white, square_of("h7"), square_of("g7"), square_of("f6"), square_of("h6")},
    {black, square_of("a2"), square_of("b2"), square_of("c3"), square_of("a3")},
    {black, square_of("h2"), square_of("g2"), square_of("f3"), square_of("h3")},
};

// Rooks shut in by their own king that stepped aside without castling.
struct Jam {
    int colour;
    Square k1, k2, r1, r2, r3;
};
constexpr Jam jams[] = {
    {white, square_of("f1"), square_of("g1"), square_of("h1"), square_of("h2"), square_of("g1")},
    {white, square_of("c1"), square_of("b1"), square_of("a1"), square_of("a2"), square_of("b1")},
    {black, square_of("f8"), square_of("g8"), square_of("h8"), square_of("h7"), square_of("g8")},
    {black, square_of("c8"), square_of("b8"), square_of("a8"), square_of("a7"), square_of("b8")},
};

}  // namespace

namespace {

constexpr uint64_t bit_of(Square s) { return uint64_t(1) << sq64(s); }

// The penalty of a bishop or knight pattern, by number: cages 0-3, rim traps 4-11,
// fences 12-15; 0 when it does not apply.
int trapped_pattern(const int32_t* b, int id) {
    if (id < 4) {
        const Cage& cage = cages[id];
        Piece our_bishop = code_of(cage.colour, bishop), their_pawn = code_of(1 - cage.colour, pawn);
        bool chain = b[cage.chain] == their_pawn;
        bool caged = b[cage.corner] == our_bishop || (b[cage.inner] == our_bishop && chain);
        if (caged && b[cage.lock] == their_pawn) return chain ? 120 : 80;
    } else if (id < 12) {
        const Trap& t = rim_traps[id - 4];
        Piece their_pawn = code_of(1 - t.colour, pawn);
        if (b[t.at] == t.piece && (b[t.pawn_at] == their_pawn || b[t.pawn_or] == their_pawn)) return 50;
    } else {
        const Fence& f = fences[id - 12];
        Piece their_pawn = code_of(1 - f.colour, pawn);
        if (b[f.knight] == code_of(f.colour, knight) && b[f.block] == their_pawn &&
            (b[f.a] == their_pawn || b[f.b] == their_pawn))
            return 50;
    }
    return 0;
}

// Per colour, the squares where one of its minor pieces must stand for a minor-piece
// pattern above to apply; by square, the minor-piece patterns a man standing there can
// be part of (the colours' squares are apart, so one table serves both); the patterns
// that cost White; and by king square the squares (other than the king's) where one of
// its rooks would be jammed, none for a king on no jam square.
struct TrapSquares {
    uint64_t minors[2];
    uint16_t patterns[64];
    uint16_t white_patterns;
    uint64_t jam_rooks[2][128];
    constexpr TrapSquares() : minors(), patterns(), white_patterns(), jam_rooks() {
        for (const Trap& t : rim_traps) minors[t.colour] |= bit_of(t.at);
        for (const Cage& g : cages) minors[g.colour] |= bit_of(g.corner) | bit_of(g.inner);
        for (const Fence& f : fences) minors[f.colour] |= bit_of(f.knight);
        for (int i = 0; i < 4; ++i) {
            patterns[sq64(cages[i].corner)] |= uint16_t(1 << i);
            patterns[sq64(cages[i].inner)] |= uint16_t(1 << i);
            patterns[sq64(fences[i].knight)] |= uint16_t(1 << (12 + i));
            if (cages[i].colour == white) white_patterns |= uint16_t(1 << i);
            if (fences[i].colour == white) white_patterns |= uint16_t(1 << (12 + i));
        }
        for (int i = 0; i < 8; ++i) {
            patterns[sq64(rim_traps[i].at)] |= uint16_t(1 << (4 + i));
            if (rim_traps[i].colour == white) white_patterns |= uint16_t(1 << (4 + i));
        }
        for (const Jam& j : jams) {
            uint64_t rooks = bit_of(j.r1) | bit_of(j.r2) | bit_of(j.r3);
            jam_rooks[j.colour][j.k1] = rooks & ~bit_of(j.k1);
            jam_rooks[j.colour][j.k2] = rooks & ~bit_of(j.k2);
        }
    }
};
constexpr TrapSquares trap_squares;

// A rook of this colour shut in by its king (the jams of a colour have no king square
// in common, so a king square names at most one).
template <int colour>
bool jammed_rook(const Board& s) {
    uint64_t men = trap_squares.jam_rooks[colour][king_square(s, colour)] & s.pieces_bb[colour];
    for (; men; men &= men - 1)
        if (s.squares[lowest_square(men)] == code_of(colour, rook)) return true;
    return false;
}

}  // namespace

void trapped_terms(const Board& s, ScorePair side[2]) {
    // Most positions have no man on any of those squares: nothing to look up.
    uint64_t minors = (s.pieces_bb[white] & trap_squares.minors[white]) | (s.pieces_bb[black] & trap_squares.minors[black]);
    if (minors) {
        // Only the patterns of the squares taken, each once (a cage has two such squares).
        unsigned todo = 0;
        for (; minors; minors &= minors - 1) todo |= trap_squares.patterns[__builtin_ctzll(minors)];
        int32_t white_cost = 0, black_cost = 0;
        for (; todo; todo &= todo - 1) {
            int id = __builtin_ctz(todo);
            int v = trapped_pattern(s.squares, id);
            bool whites = (trap_squares.white_patterns >> id) & 1;
            white_cost += whites ? v : 0;
            black_cost += whites ? 0 : v;
        }
        side[white].mid -= white_cost;
        side[white].end -= white_cost;
        side[black].mid -= black_cost;
        side[black].end -= black_cost;
    }
    if (jammed_rook<white>(s)) side[white].mid -= 90;
    if (jammed_rook<black>(s)) side[black].mid -= 90;
}
