// Legal replies to a check, from the check information that make recorded.
#include "board/gen_util.h"
#include "board/movegen.h"

namespace {

// The check to answer. Only a slider's line matters; a line step points from the
// checker toward the king.
struct Check {
    Square king, checker;
    Piece victim;            // the checker's code
    int line, second_line;   // 0: no line (a contact or knight check)
    int checkers;
};

[[gnu::always_inline]] inline Check check_of(const Searcher& s, Square j) {
    const int32_t* sq = s.squares;
    const UndoRecord& r = last_record(s);
    auto line_of = [&](Square c) { return is_slider(sq[c]) ? attack_vector(j - c).step : 0; };
    Check c{j, 0, empty, 0, 0, 1};
    switch (r.checks) {
        case 1: c.checker = move_to(r.move); c.line = line_of(c.checker); break;
        case 2: c.checker = r.check_square; c.line = line_of(c.checker); break;
        case 3:
            c.checker = move_to(r.move);
            c.line = line_of(c.checker);
            c.second_line = line_of(r.check_square);
            c.checkers = 2;
            break;
        default:
            c.checker = move_from(r.move);
            c.line = attack_vector(j - c.checker).step;
            c.second_line = line_of(r.check_square);
            c.checkers = 2;
            break;
    }
    c.victim = sq[c.checker];
    return c;
}

// The king's steps to squares the enemy does not attack, off the checking lines.
template <int me>
[[gnu::always_inline]] inline void king_flights(const Searcher& s, MoveSink& out, const Check& check) {
    constexpr int opp = me ^ 1, base = me * 6;
    const int32_t* sq = s.squares;
    const Square j = check.king;
    // The enemy's men by how they attack. The king is off the board for these tests, so
    // no square behind it on a checking line is safe.
    uint64_t diagonal = 0, straight = 0, knights = 0;
    for (PieceNode* n = s.list_head[opp * 6 + bishop]; n; n = n->next) diagonal |= square_mask[n->square];
    for (PieceNode* n = s.list_head[opp * 6 + rook]; n; n = n->next) straight |= square_mask[n->square];
    for (PieceNode* n = s.list_head[opp * 6 + queen]; n; n = n->next) {
        diagonal |= square_mask[n->square];
        straight |= square_mask[n->square];
    }
    for (PieceNode* n = s.list_head[opp * 6 + knight]; n; n = n->next) knights |= square_mask[n->square];
    const uint64_t enemy_king = square_mask[king_square(s, opp)];
    const uint64_t occ = s.occupied ^ square_mask[j];
    constexpr Piece enemy_pawn = opp * 6 + pawn;
    constexpr int pawn_from = me == white ? 1 : -1;   // an enemy pawn attacks from the squares ahead of us
    auto safe = [&](Square to) {
        if (sq[to + 15 * pawn_from] == enemy_pawn || sq[to + 17 * pawn_from] == enemy_pawn) return false;
        const int t = square64.of[to];
        return !(knight_attacks[t] & knights) && !(king_attacks[t] & enemy_king) &&
               !(bishop_attacks(t, occ) & diagonal) && !(rook_attacks(t, occ) & straight);
    };
    // The king's neighbours not taken by its own men. A step off the board wraps to a
    // square far from the king, never one of these.
    const int j64 = sq64(j);
    const uint64_t flight = king_attacks[j64] & ~(s.pieces_bb[me] | s.pawns_bb[me]);
    constexpr int steps64[8] = {9, -9, 7, -7, 8, -8, 1, -1};   // queen_dirs on the 64-square board
    for (int i = 0; i < 8; i++) {
        const int d = queen_dirs[i];
        if (!((flight >> ((j64 + steps64[i]) & 63)) & 1) || d == check.line || d == check.second_line) continue;
        const Square to = j + d;
        if (!safe(to)) continue;
        out.add(make_move(j, to, base + king, sq[to]));
    }
}

// Pawns that step onto the checking line or take the checker, en passant too.
template <int me>
[[gnu::always_inline]] inline void pawn_answers(Searcher& s, MoveSink& out, const Check& check) {
    constexpr int opp = me ^ 1, base = me * 6;
    constexpr Piece pawn_code = base + pawn;
    constexpr int up = pawn_dir[me];
    const int32_t* sq = s.squares;
    const Square j = check.king, checker = check.checker;
    const int line = check.line;
    auto free = [&](Square from) { return pin_direction(s, from, me) == 0; };
    constexpr int last_rank = me == white ? 7 : 0, fourth = me == white ? 3 : 4;
    const Piece victim = check.victim;
    if (line)
        for (Square x = j - line; x != checker; x -= line) {
            Square from = x - up;
            if (sq[from] == pawn_code) {
                if (!free(from)) continue;
                if (rank_of(x) == last_rank) add_promotions(out, from, x, me, empty);
                else out.add(make_move(from, x, pawn_code));
            } else if (sq[from] == empty && rank_of(x) == fourth && sq[from - up] == pawn_code && free(from - up)) {
                out.add(make_move(from - up, x, pawn_code));
            }
        }
    const Square takers[2] = {me == white ? checker - 17 : checker + 17, me == white ? checker - 15 : checker + 15};
    for (Square from : takers) {
        if (sq[from] != pawn_code || !free(from)) continue;
        if (rank_of(checker) == last_rank) add_promotions(out, from, checker, me, victim);
        else out.add(make_move(from, checker, pawn_code, victim));
    }
    if (Square ep = s.epsquare) {
        Square stepped = ep - up;
        if (checker == stepped || (between[sq64(j)][sq64(checker)] & square_mask[ep])) {
            const Square ep_takers[2] = {me == white ? ep - 17 : ep + 17, me == white ? ep - 15 : ep + 15};
            for (Square from : ep_takers) {
                if (sq[from] != pawn_code) continue;
                Move m = make_move(from, ep, pawn_code, opp * 6 + pawn, empty, ep_flag);
                // is_illegal also catches the rank through both pawns.
                if (free(from) && free(stepped) && !is_illegal(s, m)) out.add(m);
            }
        }
    }
}

// Knights, bishops, rooks and queens that block the checking line or take the checker.
template <int me>
[[gnu::always_inline]] inline void piece_answers(const Searcher& s, MoveSink& out, const Check& check) {
    constexpr int base = me * 6;
    const Square checker = check.checker;
    const Piece victim = check.victim;
    const int j64 = sq64(check.king);
    auto free = [&](Square from) { return pin_direction(s, from, me) == 0; };
    // Blocking squares and the checker, nearest the king first: the order the moves go out.
    const uint64_t targets = (check.line ? between[j64][sq64(checker)] : 0) | square_mask[checker];
    const bool outward_up = sq64(checker) > j64;
    auto add_hits = [&](Piece code, Square from, uint64_t hits) {
        if (!hits || !free(from)) return;
        for (; hits; hits = outward_up ? hits & (hits - 1) : hits ^ (uint64_t(1) << (63 - __builtin_clzll(hits)))) {
            const Square to = sq88(outward_up ? __builtin_ctzll(hits) : 63 - __builtin_clzll(hits));
            out.add(make_move(from, to, code, to == checker ? victim : empty));
        }
    };
    for (PieceNode* n = s.list_head[base + knight]; n; n = n->next)
        add_hits(base + knight, n->square, knight_attacks[square64.of[n->square]] & targets);
    for (PieceNode* n = s.list_head[base + bishop]; n; n = n->next)
        add_hits(base + bishop, n->square, bishop_attacks(square64.of[n->square], s.occupied) & targets);
    for (PieceNode* n = s.list_head[base + rook]; n; n = n->next)
        add_hits(base + rook, n->square, rook_attacks(square64.of[n->square], s.occupied) & targets);
    for (PieceNode* n = s.list_head[base + queen]; n; n = n->next)
        add_hits(base + queen, n->square, queen_attacks(square64.of[n->square], s.occupied) & targets);
}

// King moves first; against a single check then the pawns' and the pieces' answers.
template <int me>
void evasions(Searcher& s) {
    SearchNode& node = *s.current_node;
    MoveSink out(node);
    const Check check = check_of(s, king_square(s, me));
    king_flights<me>(s, out, check);
    if (check.checkers == 1) {
        pawn_answers<me>(s, out, check);
        piece_answers<me>(s, out, check);
    }
    out.done(node);
}

}  // namespace

void gen_evasions(Searcher& s) {
    if (s.player == white) evasions<white>(s);
    else evasions<black>(s);
}
