// The quiet-move generator for any sink: the plain move list (board/movegen.cpp) or a
// list that is scored as it is filled (the picker). A sink has add(m) for any move,
// add_castle(m) for castling and piece(from, code) before the moves of a man from a square.
#pragma once
#include "board/gen_util.h"

template <int me, class Sink>
[[gnu::always_inline]] inline void gen_quiet_moves(const Searcher& s, Sink& out) {
    constexpr int opp = me ^ 1, base = me * 6;
    const int32_t* sq = s.squares;

    // A castling right means the king stands at home, so it is attacked there exactly
    // when the side is in check.
    if ((s.castle & (me == white ? white_rights : black_rights)) && !in_check(s)) {
        for (int i = 2 * me; i < 2 * me + 2; i++) {
            const CastleWay& w = s.castle_ways[i];
            if ((s.castle & (1 << i)) && !(s.occupied & w.empty) && castle_path_safe(s, opp, w))
                out.add_castle(w.move);
        }
    }
    for (const PieceNode* n = s.list_head[base + knight]; n; n = n->next) {
        Square from = n->square;
        out.piece(from, base + knight);
        for (int d : knight_steps)
            if (sq[from + d] == empty) out.add(make_move(from, from + d, base + knight));
    }
    auto slide = [&](Piece code, const int* dirs, int count) {
        for (const PieceNode* n = s.list_head[code]; n; n = n->next) {
            Square from = n->square;
            out.piece(from, code);
            for (int i = 0; i < count; i++)
                for (Square to = from + dirs[i]; sq[to] == empty; to += dirs[i])
                    out.add(make_move(from, to, code));
        }
    };
    slide(base + bishop, bishop_dirs, 4);
    slide(base + rook, rook_dirs, 4);
    slide(base + queen, queen_dirs, 8);
    for (const PieceNode* n = s.list_head[base + king]; n; n = n->next) {
        Square from = n->square;
        out.piece(from, base + king);
        for (int d : queen_dirs)
            if (sq[from + d] == empty) out.add(make_move(from, from + d, base + king));
    }
    constexpr int up = pawn_dir[me];
    constexpr int seventh = me == white ? 6 : 1, second = me == white ? 1 : 6;
    for (const PieceNode* n = s.list_head[base + pawn]; n; n = n->next) {
        Square from = n->square, to = from + up;
        if (sq[to] != empty) continue;
        out.piece(from, base + pawn);
        int r = rank_of(from);
        if (r == seventh) {
            out.add(make_move(from, to, base + pawn, empty, base + knight));
            out.add(make_move(from, to, base + pawn, empty, base + rook));
            out.add(make_move(from, to, base + pawn, empty, base + bishop));
        } else {
            out.add(make_move(from, to, base + pawn));
            if (r == second && sq[to + up] == empty) out.add(make_move(from, to + up, base + pawn));
        }
    }
}
