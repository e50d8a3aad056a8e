// Making and unmaking a move, for every caller: a plain move and a plain capture are made
// here, inline for the hot loops (the search, perft); promotions, castling and en passant
// by board/make_special.cpp.
#pragma once
#include "board/make_steps.h"
#include "board/search_records.h"

namespace make_detail {

// A capture without promotion or en passant by `me`.
template <int me>
[[gnu::always_inline]] inline void capture_by(Board& b, Move m, Square their_king) {
    constexpr int opp = me ^ 1;
    UndoRecord& r = b.history[b.hply];
    save_state(b, r, m);
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m), w = move_captured(m);
    const uint64_t occ = b.occupied;
    plain_checks(b, r, from, to, p, me, their_king, occ);

    uint64_t key = b.hash_key ^ take_man(b, r, w, opp, to);

    const uint64_t mk = move_man(b, p, me, from, to);
    b.occupied = occ ^ square_mask[from];
    key ^= mk;
    const uint64_t both = square_mask[from] | square_mask[to];
    if (p == me * 6 + pawn) {
        b.pawns_bb[me] ^= both;
        b.pawn_hash_key ^= mk;
    } else {
        b.pieces_bb[me] ^= both;
    }
    drop_ep(b, key);
    drop_castling(b, key, from, to);
    b.fifty = 0;
    end_move(b, key, me);
}

// A capture without promotion or en passant by `opp`'s opponent, after the saved state is back.
[[gnu::always_inline]] inline void undo_capture(Board& b, const UndoRecord& r, int opp) {
    int32_t* sq = b.squares;
    const Move m = r.move;
    const Square from = move_from(m), to = move_to(m);
    const Piece w = move_captured(m);
    sq[from] = sq[to];
    sq[to] = w;
    swap_nodes(b, from, to);
    link_after(b, w, b.square_node[to], r.captured_prev);
    if (w == opp * 6 + pawn) b.pawn_count[opp]++;
    else b.piece_material[opp] += piece_value[w];
    b.man_count[w]++;
    b.men_total++;
}

// A move without capture or promotion, not castling, by `me`.
template <int me>
[[gnu::always_inline]] inline void quiet_by(Board& b, Move m, Square their_king) {
    UndoRecord& r = b.history[b.hply];
    save_state(b, r, m);
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m);
    const uint64_t occ = b.occupied;
    plain_checks(b, r, from, to, p, me, their_king, occ);
    const bool is_pawn = p == me * 6 + pawn;

    const uint64_t mk = move_man(b, p, me, from, to);
    const uint64_t both = square_mask[from] | square_mask[to];
    b.occupied = occ ^ both;
    uint64_t key = b.hash_key ^ mk;
    drop_ep(b, key);
    if (is_pawn) {
        b.pawns_bb[me] ^= both;
        b.pawn_hash_key ^= mk;
        b.fifty = 0;
        if (to - from == 2 * pawn_dir[me]) {
            b.epsquare = (from + to) / 2;
            key ^= ep_key(b.epsquare);
        }
    } else {
        b.pieces_bb[me] ^= both;
        b.fifty++;
        drop_castling_from(b, key, from);
    }
    end_move(b, key, me);
}

// Takes back the last move, made by `me` (a constant where the caller knows the side).
[[gnu::always_inline]] inline void undo_by(Board& b, int me) {
    b.hply--;
    b.player = me;
    b.opponent = me ^ 1;
    const UndoRecord& r = b.history[b.hply];
    int32_t* sq = b.squares;
    const Move m = r.move;
    const Square from = move_from(m), to = move_to(m);
    std::memcpy(&b.castle, &r.castle, saved_rights);
    std::memcpy(&b.occupied, &r.occupied, saved_block);
    if (m & capture_or_special) {
        if (m & special_bits) undo_special(b, r);
        else undo_capture(b, r, me ^ 1);
        return;
    }
    sq[from] = sq[to];
    sq[to] = empty;
    swap_nodes(b, from, to);
}

}  // namespace make_detail

// A plain move is made by quiet_by and a plain capture by capture_by; promotions, en
// passant and castling by make_special. their_king is the opponent's king square, which
// a loop over the moves of one position may look up once. The _by forms are for a loop
// that knows the side to move.
template <int me>
[[gnu::always_inline]] inline void do_move_by(Board& b, Move m, Square their_king) {
    using namespace make_detail;
    if (m & capture_or_special) {
        if (m & special_bits) make_special(b, m);
        else capture_by<me>(b, m, their_king);
    } else {
        quiet_by<me>(b, m, their_king);
    }
}

template <int me>
[[gnu::always_inline]] inline void undo_move_by(Board& b) { make_detail::undo_by(b, me); }

[[gnu::always_inline]] inline void do_move(Board& b, Move m, Square their_king) {
    if (b.player == white) do_move_by<white>(b, m, their_king);
    else do_move_by<black>(b, m, their_king);
}

[[gnu::always_inline]] inline void do_move(Board& b, Move m) { do_move(b, m, king_square(b, b.opponent)); }

[[gnu::always_inline]] inline void undo_move(Board& b) { make_detail::undo_by(b, b.opponent); }

// The same on a Searcher, one ply further (or back) on its node stack.
[[gnu::always_inline]] inline void push_move(Searcher& s, Move m) {
    do_move(s, m);
    s.ply++;
    s.current_node++;
}

[[gnu::always_inline]] inline void pop_move(Searcher& s) {
    s.ply--;
    s.current_node--;
    undo_move(s);
}
