// Captures (by bitboards) and quiet moves (on the 0x88 array), and both together.
#include "board/gen_quiets.h"
#include "board/gen_util.h"
#include "board/movegen.h"

namespace {

// Fills the current node's move list for the side to move, whose colour is picked once and then
// fixed as a template argument. captures works from bitboards and also lists en passant and queen
// promotions by a push; it does not test whether its own king is left attacked. Each pass opens a
// MoveSink at the node's present count and writes the new count back at the end, so passes append
// to one another and the caller must set the count beforehand.
template <int me>
void captures(Searcher& s) {
    constexpr int opp = me ^ 1, base = me * 6;
    SearchNode& node = *s.current_node;
    MoveSink out(node);
    const int32_t* sq = s.squares;
    const uint64_t enemy = s.pieces_bb[opp] | s.pawns_bb[opp];
    const uint64_t pawns = s.pawns_bb[me];
    constexpr Piece pawn_code = base + pawn;
    constexpr int last_rank = me == white ? 7 : 0;

    // Both diagonal pawn captures, in the order of the colour's two directions.
    uint64_t sets[2];
    int deltas[2];
    if (me == white) {
        // The edge file is masked off before the shift, or a pawn on a2 (bit 8) would land on h2
        // (bit 15). A shift of 7 equals a step of 15 on the 0x88 board, and 9 equals 17.
        sets[0] = ((pawns & ~file_a_bb) << 7) & enemy, deltas[0] = 15;
        sets[1] = ((pawns & ~file_h_bb) << 9) & enemy, deltas[1] = 17;
    } else {
        sets[0] = ((pawns & ~file_h_bb) >> 7) & enemy, deltas[0] = -15;
        sets[1] = ((pawns & ~file_a_bb) >> 9) & enemy, deltas[1] = -17;
    }
    for (int i = 0; i < 2; i++)
        for (uint64_t set = sets[i]; set; set &= set - 1) {
            Square to = lowest_square(set), from = to - deltas[i];
            if (rank_of(to) == last_rank) add_promotions(out, from, to, me, sq[to]);
            else out.add(make_move(from, to, pawn_code, sq[to]));
        }
    // Only the queen promotion is added for a push, while captures onto the last rank get all
    // four.
    uint64_t pushes = me == white ? ((pawns & rank_7_bb) << 8) & ~s.occupied : ((pawns & rank_2_bb) >> 8) & ~s.occupied;
    for (; pushes; pushes &= pushes - 1) {
        Square to = lowest_square(pushes);
        out.add(make_move(to - pawn_dir[me], to, pawn_code, empty, base + queen));
    }
    if (Square ep = s.epsquare) {
        constexpr Piece victim = opp * 6 + pawn;
        // The squares a capturing pawn could come from: for d6 (83) they are c5 (66) and e5 (68).
        Square a = me == white ? ep - 17 : ep + 17, c = me == white ? ep - 15 : ep + 15;
        if (sq[a] == pawn_code) out.add(make_move(a, ep, pawn_code, victim, empty, ep_flag));
        if (sq[c] == pawn_code) out.add(make_move(c, ep, pawn_code, victim, empty, ep_flag));
    }
    auto emit = [&](Square from, Piece code, uint64_t targets) {
        for (; targets; targets &= targets - 1) {
            Square to = lowest_square(targets);
            // The targets are already limited to enemy men, so sq[to] is the man captured.
            out.add(make_move(from, to, code, sq[to]));
        }
    };
    for (PieceNode* n = s.list_head[base + knight]; n; n = n->next)
        emit(n->square, base + knight, knight_attacks[square64.of[n->square]] & enemy);
    for (PieceNode* n = s.list_head[base + bishop]; n; n = n->next)
        emit(n->square, base + bishop, bishop_attacks(square64.of[n->square], s.occupied) & enemy);
    for (PieceNode* n = s.list_head[base + rook]; n; n = n->next)
        emit(n->square, base + rook, rook_attacks(square64.of[n->square], s.occupied) & enemy);
    for (PieceNode* n = s.list_head[base + queen]; n; n = n->next)
        emit(n->square, base + queen, queen_attacks(square64.of[n->square], s.occupied) & enemy);
    // One king at most.
    if (const PieceNode* k = s.list_head[base + king])
        emit(k->square, base + king, king_attacks[square64.of[k->square]] & enemy);
    out.done(node);
}

template <int me>
void quiets(Searcher& s) {
    SearchNode& node = *s.current_node;
    MoveSink out(node);
    gen_quiet_moves<me>(s, out);
    out.done(node);
}

}  // namespace

void gen_captures(Searcher& s) {
    if (s.player == white) captures<white>(s);
    else captures<black>(s);
}

void gen_quiets(Searcher& s) {
    if (s.player == white) quiets<white>(s);
    else quiets<black>(s);
}

void gen_all(Searcher& s) {
    // Captures come first in the list, and the quiet moves follow from the count they leave.
    gen_captures(s);
    gen_quiets(s);
}
