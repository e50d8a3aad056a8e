// Quiet checking moves: direct checks and discoveries, no captures, castling or promotions.
#include "board/gen_util.h"
#include "board/movegen.h"

namespace {

// The step from the enemy king k toward s when the man on s is all that stands
// between k and one of our sliders aimed at it; 0 otherwise.
inline int discovery_line(const Board& b, Square s, Square k, int me) {
    int d = attack_vector(s - k).step;
    if (!d || !line_clear(b, k, s)) return 0;
    Square x = s + d;
    while (b.squares[x] == empty) x += d;
    Piece c = b.squares[x];
    if (c == guard || piece_colour(c) != me) return 0;
    return (attack_vector(x - k).bits & attack_bit[c]) ? d : 0;
}

template <int me>
void checks(Searcher& s) {
    constexpr int opp = me ^ 1, base = me * 6;
    constexpr Piece pawn_code = base + pawn;
    constexpr int up = pawn_dir[me];
    SearchNode& node = *s.current_node;
    MoveSink out(node);
    const int32_t* sq = s.squares;
    const Square k = king_square(s, opp);

    // Pawns stepping onto the squares from which they hit the king.
    const Square targets[2] = {me == white ? k - 15 : k + 15, me == white ? k - 17 : k + 17};
    constexpr int third = me == white ? 2 : 5;
    for (Square t : targets) {
        if (sq[t] != empty) continue;
        if (sq[t - up] == pawn_code) out.add(make_move(t - up, t, pawn_code));
        else if (sq[t - up] == empty && rank_of(t - up) == third && sq[t - 2 * up] == pawn_code)
            out.add(make_move(t - 2 * up, t, pawn_code));
    }
    // Pawns leaving a line: a push along the king's file never uncovers it.
    constexpr int seventh = me == white ? 6 : 1, second = me == white ? 1 : 6;
    for (PieceNode* n = s.list_head[pawn_code]; n; n = n->next) {
        Square from = n->square;
        int d = discovery_line(s, from, k, me);
        if (!d || d == 16 || d == -16 || sq[from + up] != empty || rank_of(from) == seventh) continue;
        out.add(make_move(from, from + up, pawn_code));
        if (rank_of(from) == second && sq[from + 2 * up] == empty) out.add(make_move(from, from + 2 * up, pawn_code));
    }
    // Squares from which a man would hit the king: most men reach none of them, and
    // those skip the walk over their moves.
    const int k64 = sq64(k);
    const uint64_t empty_squares = ~s.occupied;
    const uint64_t knight_checks = knight_attacks[k64] & empty_squares;
    for (PieceNode* n = s.list_head[base + knight]; n; n = n->next) {
        Square from = n->square;
        bool any = discovery_line(s, from, k, me) != 0;
        if (!any && !(knight_attacks[sq64(from)] & knight_checks)) continue;
        for (int d : knight_steps) {
            Square to = from + d;
            if (sq[to] == empty && (any || (attack_vector(k - to).bits & attack_knight)))
                out.add(make_move(from, to, base + knight));
        }
    }
    const uint64_t diagonal_checks = bishop_attacks(k64, s.occupied) & empty_squares;
    const uint64_t straight_checks = rook_attacks(k64, s.occupied) & empty_squares;
    auto slide = [&](Piece code, const int* dirs, int count) {
        int bit = attack_bit[code];
        for (PieceNode* n = s.list_head[code]; n; n = n->next) {
            Square from = n->square;
            bool any = discovery_line(s, from, k, me) != 0;
            if (!any) {
                const int f = sq64(from);
                uint64_t reach = 0, checks_from = 0;
                if (bit & (attack_bishop | attack_queen)) {
                    reach |= bishop_attacks(f, s.occupied);
                    checks_from |= diagonal_checks;
                }
                if (bit & (attack_rook | attack_queen)) {
                    reach |= rook_attacks(f, s.occupied);
                    checks_from |= straight_checks;
                }
                if (!(reach & checks_from)) continue;
            }
            for (int i = 0; i < count; i++)
                for (Square to = from + dirs[i]; sq[to] == empty; to += dirs[i])
                    if (any || ((attack_vector(k - to).bits & bit) && line_clear(s, to, k)))
                        out.add(make_move(from, to, code));
        }
    };
    slide(base + bishop, bishop_dirs, 4);
    slide(base + rook, rook_dirs, 4);
    slide(base + queen, queen_dirs, 8);
    Square own = king_square(s, me);
    if (int d = discovery_line(s, own, k, me)) {
        for (int dir : queen_dirs)
            if (dir != d && dir != -d && sq[own + dir] == empty) out.add(make_move(own, own + dir, base + king));
    }
    out.done(node);
}

}  // namespace

void gen_checks(Searcher& s) {
    if (s.player == white) checks<white>(s);
    else checks<black>(s);
}
