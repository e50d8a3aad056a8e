// Geometry tables and the attack, legality, pin and validity tests.
#include "board/attacks.h"

// Fills the lookup tables for the 16-wide board once, then answers questions about a position from
// them: is a square attacked, does a move open a line to its own king, which men are pinned, can a
// given move be played at all. init_attack_tables must run before any other function here, and
// hash_keys must hold its values by then, because piece_keys88 is a copy. The tests take the Board
// as const and look at it as it stands before the move. is_valid_move leaves out exposure of the
// king by ordinary moves, which is what is_illegal_line tests.
AttackVector attack_vector_table[256];
uint64_t between[64][64];
uint64_t knight_attacks[64];
uint64_t king_attacks[64];
uint64_t piece_keys88[14][128];

namespace {

constexpr int knight_steps[8] = {18, -18, 33, -33, 14, -14, -31, 31};
constexpr int king_steps[8] = {1, -1, 16, -16, 17, -17, 15, -15};

// Squares on no common line have an empty `between` set and so pass as clear; callers check the
// step or the attack bits as well.
inline bool line_empty(const Board& b, Square a, Square c) {
    return (between[sq64(a)][sq64(c)] & b.occupied) == 0;
}

// First man beyond s in direction d (over empty squares); guards stop the walk.
inline Square first_man(const Board& b, Square s, int d) {
    s += d;
    while (b.squares[s] == empty) s += d;
    return s;
}

// Does the man found at x (walking from k's line) attack k along that line?
inline bool hits_along(const Board& b, Square x, Square k, int colour) {
    // The walk may have ended on a guard, so the square is tested before its man is looked at.
    if (!on_board(x)) return false;
    Piece c = b.squares[x];
    // Callers walk from beyond another man, so x is at least two steps from k. There only the
    // slider bits can match, and the one-step king and pawn bits play no part.
    return c != empty && piece_colour(c) == colour && (attack_vector(x - k).bits & attack_bit[c]);
}

inline int chebyshev(Square a, Square c) {
    int dr = rank_of(a) - rank_of(c), df = file_of(a) - file_of(c);
    if (dr < 0) dr = -dr;
    if (df < 0) df = -df;
    return dr > df ? dr : df;
}

}  // namespace

void init_attack_tables() {
    for (int s = 0; s < 128; s++) {
        square_mask[s] = on_board(s) ? 1ull << sq64(s) : 0;
        for (int c = 0; c < 14; c++) piece_keys88[c][s] = on_board(s) ? hash_keys[c * 64 + sq64(s)] : 0;
    }
    for (auto& v : attack_vector_table) v = {0, 0};
    for (int dir : king_steps) {
        attack_vector_table[dir + 128].bits |= attack_king;
        bool straight = dir == 1 || dir == -1 || dir == 16 || dir == -16;
        for (int k = 1; k <= 7; k++) {
            // Indexed by target minus origin plus 128: three ranks up is 48, entry 176, with step
            // 16 and the queen and rook bits. Differences on the board run from -119 to 119, so
            // the index stays within 9 to 247.
            attack_vector_table[k * dir + 128].step = dir;
            attack_vector_table[k * dir + 128].bits |= attack_queen | (straight ? attack_rook : attack_bishop);
        }
    }
    // Knight entries keep step 0, so the line tests treat a knight's jump as leaving every line.
    for (int d : knight_steps) attack_vector_table[d + 128].bits |= attack_knight;
    // Pawn bits depend on the sign, so the difference must be taken as target minus origin.
    attack_vector_table[15 + 128].bits |= attack_white_pawn;
    attack_vector_table[17 + 128].bits |= attack_white_pawn;
    attack_vector_table[-15 + 128].bits |= attack_black_pawn;
    attack_vector_table[-17 + 128].bits |= attack_black_pawn;

    for (int a = 0; a < 64; a++) {
        Square sa = sq88(a);
        knight_attacks[a] = king_attacks[a] = 0;
        for (int d : knight_steps)
            if (on_board(sa + d)) knight_attacks[a] |= 1ull << sq64(sa + d);
        for (int d : king_steps)
            if (on_board(sa + d)) king_attacks[a] |= 1ull << sq64(sa + d);
        // Both ends are left out: from a1 to d1 the set is b1 and c1, and neighbours get an empty
        // set. The steps come from attack_vector_table, which therefore has to be filled first.
        for (int c = 0; c < 64; c++) {
            Square sc = sq88(c);
            uint64_t set = 0;
            int step = a == c ? 0 : attack_vector(sc - sa).step;
            if (step)
                for (Square s = sa + step; s != sc; s += step) set |= 1ull << sq64(s);
            between[a][c] = set;
        }
    }
    init_magics();
}

// Attack sets from the square meet the side's men; the codes on the squares hit
// say whether the kind of man fits.
int attacked(const Board& b, int side, Square s) {
    if (side != white && side != black) return 0;
    return attacked_under(b, side, s, b.occupied);
}

// Returns 1 when the move leaves the king attacked. For men other than the king only the lines
// opened by the move are examined, so a check already on the board goes unnoticed. Castling gets 0
// here; is_valid_castle tests its path.
int is_illegal_line(const Board& b, Move m) {
    if (move_is_castle(m)) return 0;
    Square from = move_from(m), to = move_to(m);
    Piece p = move_piece(m);
    if (piece_type[p] == king) return attacked(b, b.opponent, to);
    Square k = king_square(b, b.player);
    int d = attack_vector(from - k).step;
    if (d != 0) {
        int ms = attack_vector(to - from).step;
        // A man sliding toward or away from its king along the same line still covers it, hence
        // the comparison without sign. A knight's step of 0 never equals d, so a knight on the
        // line always uncovers it.
        if ((d < 0 ? -d : d) != (ms < 0 ? -ms : ms) && line_empty(b, k, from) &&
            hits_along(b, first_man(b, from, d), k, b.opponent))
            return 1;
    }
    if (move_is_ep(m)) {
        // En passant also empties the square of the captured pawn, one rank behind the target. On
        // the king's file nothing opens, since the capturing pawn lands on that same file.
        Square c = from < to ? to - 16 : to + 16;
        int e = attack_vector(c - k).step;
        if (e == 0 || e == 16 || e == -16) return 0;
        Square near = c, start = c;
        // Along a rank both pawns vanish at once, which the test above cannot see. With the king
        // on a5, the capturer on c5 and the victim on d5, the way must be clear up to c5 and the
        // walk starts beyond d5; a rook on h5 then makes the move illegal.
        if (e == 1 || e == -1) {
            if (chebyshev(from, k) < chebyshev(c, k)) near = from;
            else start = from;
        }
        if (!line_empty(b, k, near)) return 0;
        if (hits_along(b, first_man(b, start, e), k, b.opponent)) return 1;
    }
    return 0;
}

// The result is the step from the king outward to s, or 0 when s is not pinned. The man on s
// itself is not examined.
int pin_direction(const Board& b, Square s, int colour) {
    Square k = king_square(b, colour);
    int d = attack_vector(s - k).step;
    if (d == 0 || !line_empty(b, s, k)) return 0;
    return hits_along(b, first_man(b, s, d), k, colour ^ 1) ? d : 0;
}

// The king's lines with its own men taken off show the enemy men right behind them;
// a man is pinned when it is the only one between its king and such a slider.
uint64_t pinned_men(const Board& b, int colour) {
    const int32_t* sq = b.squares;
    const int k64 = sq64(king_square(b, colour));
    const uint64_t occ = b.occupied, own = b.pieces_bb[colour] | b.pawns_bb[colour];
    const uint64_t enemy = b.pieces_bb[colour ^ 1];
    const int base = (colour ^ 1) * 6;
    uint64_t set = 0;
    auto behind = [&](uint64_t seen, uint64_t xray, Piece slider) {
        // Only men that came into view when the blockers were lifted count; those seen before have
        // nothing in front of them.
        for (uint64_t x = xray & ~seen & enemy; x; x &= x - 1) {
            int x64 = __builtin_ctzll(x);
            Piece c = sq[sq88(x64)];
            if (c != base + queen && c != slider) continue;
            uint64_t line = between[k64][x64] & occ;
            if ((line & (line - 1)) == 0) set |= line;
        }
    };
    const uint64_t straight = rook_attacks(k64, occ);
    // Only the first own man on each line is lifted, so the longer view stops at the next man
    // behind it. Without such a man the second lookup is skipped.
    if (uint64_t blockers = straight & own) behind(straight, rook_attacks(k64, occ ^ blockers), base + rook);
    const uint64_t diagonal = bishop_attacks(k64, occ);
    if (uint64_t blockers = diagonal & own) behind(diagonal, bishop_attacks(k64, occ ^ blockers), base + bishop);
    return set;
}

// A castling move is one of the side's castling table, with its right, out of check, its
// squares empty and its way not attacked.
static int is_valid_castle(const Board& b, Move m) {
    const int i = castle_index(m);
    const CastleWay& w = b.castle_ways[i];
    // Each side has two ways, so i / 2 is the colour and bit i the right: index 3 belongs to side
    // 1 and needs bit 8. The whole move must equal the table's entry.
    if (i / 2 != b.player || !(b.castle & (1 << i)) || m != w.move) return 0;
    if ((b.occupied & w.empty) || attacked(b, b.opponent, w.king_from)) return 0;
    return castle_path_safe(b, b.opponent, w) ? 1 : 0;
}

int is_valid_move(const Board& b, Move m) {
    if (move_is_castle(m)) return is_valid_castle(b, m);
    Square from = move_from(m), to = move_to(m);
    Piece p = move_piece(m), w = move_captured(m);
    // These ranges come first because the fields index the board and the piece tables below.
    if (!on_board(from) || !on_board(to) || from == to || p < 1 || p > 12 || w >= 13 ||
        move_promotion(m) >= 13 || (m >> 30) != 0)
        return 0;
    if (piece_colour(p) != b.player || b.squares[from] != p) return 0;
    int t = piece_type[p];
    int dir = pawn_dir[b.player];
    if (w != empty) {
        if (t == pawn && to != from + dir + 1 && to != from + dir - 1) return 0;
        // En passant is settled before the ordinary capture test, which would refuse it: the
        // target is empty and the victim stands at to - dir.
        if (move_is_ep(m)) {
            return to == b.epsquare && b.squares[to] == empty && b.squares[to - dir] == w &&
                   w == (b.opponent * 6 + pawn);
        }
        if (b.squares[to] != w || piece_colour(w) == b.player) return 0;
        if (t == pawn) return 1;
        // The table knows the geometry alone and ignores men in between, so sliders need the line
        // test too.
        if (!(attack_vector(to - from).bits & attack_bit[p])) return 0;
        if (t == queen || t == rook || t == bishop) return line_empty(b, from, to) ? 1 : 0;
        return 1;
    }
    if (b.squares[to] != empty || move_is_ep(m)) return 0;
    if (t == pawn) {
        if (to == from + dir) return 1;
        return to == from + 2 * dir && b.squares[from + dir] == empty;
    }
    if (!(attack_vector(to - from).bits & attack_bit[p])) return 0;
    if (t == queen || t == rook || t == bishop) return line_empty(b, from, to) ? 1 : 0;
    return 1;
}

// Grades a pawn move by its target rank, counted from 0: 2 one step short of promotion, 1 two or
// three steps short with no enemy pawn ahead on its own or a neighbouring file, otherwise 0. A
// white pawn reaching e5 gets 0 if a black pawn stands on d6, but 1 if that pawn is on d5, since
// the scan starts one rank further on.
int pawn_push_class(const Board& b, Move m) {
    Piece p = move_piece(m);
    if (piece_type[p] != pawn || move_is_promotion(m)) return 0;
    Square to = move_to(m);
    int r = rank_of(to);
    if (p == white_pawn) {
        if (r == 6) return 2;
        if (r != 4 && r != 5) return 0;
        // The last rank is left out because no pawn stands there. On the edge files s + 1 or s - 1
        // falls on a guard, which matches no pawn.
        for (Square s = to + 16; s < 112; s += 16)
            if (b.squares[s] == black_pawn || b.squares[s + 1] == black_pawn || b.squares[s - 1] == black_pawn)
                return 0;
        return 1;
    }
    if (r == 1) return 2;
    if (r != 2 && r != 3) return 0;
    for (Square s = to - 16; s >= 16; s -= 16)
        if (b.squares[s] == white_pawn || b.squares[s + 1] == white_pawn || b.squares[s - 1] == white_pawn)
            return 0;
    return 1;
}
