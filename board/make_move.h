// Inline forms of make and unmake for the hot loops (perft, the search): the plain
// move (no capture, promotion, castling or en passant) is done here, every other
// move by the out-of-line code. They behave exactly as do_move and undo_move.
#pragma once
#include <cstring>

#include "board/attacks.h"
#include "search/searcher.h"

namespace make_detail {

inline uint64_t piece_key(Piece c, Square s) { return piece_keys88[c][s]; }
inline int iabs(int v) { return v < 0 ? -v : v; }
inline uint64_t between88(Square a, Square c) { return between[sq64(a)][sq64(c)]; }
inline void swap_nodes(Board& b, Square a, Square c) {
    PieceNode* na = b.square_node[a];
    PieceNode* nc = b.square_node[c];
    b.square_node[a] = nc;
    b.square_node[c] = na;
    na->square = c;
    nc->square = a;
}

inline void link_after(Board& b, Piece code, PieceNode* node, PieceNode* after) {
    if (!after) {
        PieceNode* head = b.list_head[code];
        node->prev = nullptr;
        node->next = head;
        if (head) head->prev = node;
        b.list_head[code] = node;
    } else {
        PieceNode* next = after->next;
        node->prev = after;
        node->next = next;
        if (next) next->prev = node;
        after->next = node;
    }
}

inline PieceNode* unlink(Board& b, Piece code, PieceNode* node) {
    PieceNode* prev = node->prev;
    PieceNode* next = node->next;
    if (prev) prev->next = next;
    else b.list_head[code] = next;
    if (next) next->prev = prev;
    return prev;
}

// Walks from s + d over empty cells; a man of `colour` there that attacks k along
// the line gives its square, else -1 (a1 is square 0).
inline Square slider_behind(const Board& b, Square s, int d, Square k, int colour) {
    s += d;
    while (b.squares[s] == empty) s += d;
    Piece c = b.squares[s];
    if (c == guard || piece_colour(c) != colour) return -1;
    return (attack_vector(s - k).bits & attack_bit[c]) ? s : -1;
}

inline void save_state(const Board& b, UndoRecord& r, Move m) {
    r.move = m;
    r.castle = b.castle;
    r.epsquare = b.epsquare;
    r.fifty = b.fifty;
    std::memcpy(&r.occupied, &b.occupied, saved_block);
    r.check_square = 0;
}

// Castling rights kept by a move from (or to) a square.
struct CastleMasks {
    int from[128], to[128];
    constexpr CastleMasks() : from(), to() {
        for (int s = 0; s < 128; s++) from[s] = to[s] = 15;
        from[0] = to[0] = 15 & ~2;
        from[7] = to[7] = 15 & ~1;
        from[4] = 15 & ~3;
        from[112] = to[112] = 15 & ~8;
        from[119] = to[119] = 15 & ~4;
        from[116] = 15 & ~12;
    }
};
constexpr CastleMasks castle_masks;

void make_special(Board& b, Move m);
void undo_special(Board& b, const UndoRecord& r);

// The steps every kind of move shares.
[[gnu::always_inline]] inline void drop_ep(Board& b, uint64_t& key) {
    if (b.epsquare) {
        key ^= ep_key(b.epsquare);
        b.epsquare = 0;
    }
}
// The castling rights a move from or to these squares takes away.
[[gnu::always_inline]] inline void drop_castling(Board& b, uint64_t& key, Square from, Square to) {
    if (b.castle) {
        int c = b.castle & castle_masks.from[from] & castle_masks.to[to];
        if (c != b.castle) {
            key ^= castle_key(b.castle) ^ castle_key(c);
            b.castle = c;
        }
    }
}
// The man p from `from` to an empty (or just emptied) `to`: squares, list node and
// square sums; gives the change of the keys.
[[gnu::always_inline]] inline uint64_t move_man(Board& b, Piece p, int me, Square from, Square to) {
    b.squares[to] = p;
    b.squares[from] = empty;
    swap_nodes(b, from, to);
    const int32_t* row = pst[p];
    b.pst_sum[me][0] = int16_t(b.pst_sum[me][0] + row[to] - row[from]);
    b.pst_sum[me][1] = int16_t(b.pst_sum[me][1] + row[to + 8] - row[from + 8]);
    return piece_key(p, from) ^ piece_key(p, to);
}
// The man w of `opp` taken off c (its square is left to the caller): list node,
// bitboards, counts, material and square sums; gives the change of the keys.
[[gnu::always_inline]] inline uint64_t take_man(Board& b, UndoRecord& r, Piece w, int opp, Square c) {
    r.captured_prev = unlink(b, w, b.square_node[c]);
    const uint64_t wk = piece_key(w, c);
    if (w == opp * 6 + pawn) {
        b.pawn_hash_key ^= wk;
        b.pawns_bb[opp] ^= square_mask[c];
        b.pawn_count[opp]--;
    } else {
        b.pieces_bb[opp] ^= square_mask[c];
        b.piece_material[opp] -= piece_value[w];
    }
    const int32_t* row = pst[w];
    b.pst_sum[opp][0] = int16_t(b.pst_sum[opp][0] - row[c]);
    b.pst_sum[opp][1] = int16_t(b.pst_sum[opp][1] - row[c + 8]);
    b.man_count[w]--;
    b.men_total--;
    return wk;
}
[[gnu::always_inline]] inline void end_move(Board& b, uint64_t key, int me) {
    b.hash_key = key;
    b.hply++;
    b.player = me ^ 1;
    b.opponent = me;
}

// The check information a plain move or plain capture leaves (from the board before it).
[[gnu::always_inline]] inline void plain_checks(const Board& b, UndoRecord& r, Square from, Square to, Piece p,
                                                int me, Square k, uint64_t occ) {
    int checks = 0;
    if (p == me * 6 + pawn) {
        Square ahead = to + pawn_dir[me];
        checks = k == ahead + 1 || k == ahead - 1;
    } else if (attack_vector(k - to).bits & attack_bit[p]) {
        int t = piece_type[p];
        checks = t == knight || t == king || !(between88(k, to) & occ);
    }
    if (int d = attack_vector(from - k).step) {
        int mstep = attack_vector(to - from).step;
        if (iabs(d) != iabs(mstep) && !(between88(k, from) & occ)) {
            if (Square x = slider_behind(b, from, d, k, me); x >= 0) {
                checks += 2;
                r.check_square = x;
            }
        }
    }
    r.checks = checks;
}

// A capture without promotion or en passant by `me`.
template <int me>
[[gnu::always_inline]] inline void capture_by(Board& b, Move m) {
    constexpr int opp = me ^ 1;
    UndoRecord& r = b.history[b.hply];
    save_state(b, r, m);
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m), w = move_captured(m);
    const uint64_t occ = b.occupied;
    plain_checks(b, r, from, to, p, me, b.list_head[opp * 6 + king]->square, occ);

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

// A capture without promotion or en passant, after the saved state is back.
[[gnu::always_inline]] inline void undo_capture(Board& b, const UndoRecord& r) {
    const int opp = b.opponent;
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

}  // namespace make_detail

// A plain move is made here and a plain capture by capture_by; promotions, en passant and
// castling by make_special.
[[gnu::always_inline]] inline void fast_do_move(Board& b, Move m) {
    using namespace make_detail;
    if (m & capture_or_special) {
        if (m & special_bits) make_special(b, m);
        else if (b.player == white) capture_by<white>(b, m);
        else capture_by<black>(b, m);
        return;
    }
    UndoRecord& r = b.history[b.hply];
    save_state(b, r, m);
    const int me = b.player;
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m);
    const uint64_t occ = b.occupied;
    const Square k = b.list_head[(me ^ 1) * 6 + king]->square;
    plain_checks(b, r, from, to, p, me, k, occ);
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
        drop_castling(b, key, from, to);
    }
    end_move(b, key, me);
}

[[gnu::always_inline]] inline void fast_undo_move(Board& b) {
    using namespace make_detail;
    b.hply--;
    const int me = b.opponent;
    b.player = me;
    b.opponent = me ^ 1;
    const UndoRecord& r = b.history[b.hply];
    int32_t* sq = b.squares;
    const Move m = r.move;
    const Square from = move_from(m), to = move_to(m);
    b.epsquare = r.epsquare;
    b.castle = r.castle;
    b.fifty = r.fifty;
    std::memcpy(&b.occupied, &r.occupied, saved_block);
    if (m & capture_or_special) {
        if (m & special_bits) undo_special(b, r);
        else undo_capture(b, r);
        return;
    }
    sq[from] = sq[to];
    sq[to] = empty;
    swap_nodes(b, from, to);
}

[[gnu::always_inline]] inline void fast_push_move(Searcher& s, Move m) {
    fast_do_move(s, m);
    s.ply++;
    s.current_node++;
}

[[gnu::always_inline]] inline void fast_pop_move(Searcher& s) {
    s.ply--;
    s.current_node--;
    fast_undo_move(s);
}
