// The steps of making and unmaking a move that every kind of move shares: the piece
// lists, the saved state, the en-passant and castling keys, moving and taking a man, the
// check information. Used by the plain moves (board/make_move.h) and the special ones
// (board/make_special.cpp).
#pragma once
#include <cstring>

#include "board/attacks.h"

namespace make_detail {

inline uint64_t piece_key(Piece c, Square s) { return piece_keys88[c][s]; }
// Both square sums of a colour changed at once (wrapping as the int16 sums do).
inline void add_pst_pair(Board& b, int colour, PstPair change) {
    PstPair sum;
    std::memcpy(&sum, b.pst_sum[colour], sizeof sum);
    sum += change;
    std::memcpy(b.pst_sum[colour], &sum, sizeof sum);
}
inline int iabs(int v) { return v < 0 ? -v : v; }
inline uint64_t between88(Square a, Square c) { return between[square64.of[a]][square64.of[c]]; }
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
    std::memcpy(&r.castle, &b.castle, saved_rights);
    std::memcpy(&r.occupied, &b.occupied, saved_block);
    r.check_square = 0;
}


// The steps every kind of move shares.
[[gnu::always_inline]] inline void drop_ep(Board& b, uint64_t& key) {
    if (b.epsquare) {
        key ^= ep_key(b.epsquare);
        b.epsquare = 0;
    }
}
// The castling rights outside `keep` go, with their key.
[[gnu::always_inline]] inline void keep_castling(Board& b, uint64_t& key, int keep) {
    const int c = b.castle & keep;
    if (c != b.castle) {
        key ^= castle_key(b.castle) ^ castle_key(c);
        b.castle = c;
    }
}
// The castling rights a move from or to these squares takes away.
[[gnu::always_inline]] inline void drop_castling(Board& b, uint64_t& key, Square from, Square to) {
    if (b.castle) keep_castling(b, key, b.castle_keep[from] & b.castle_keep[to]);
}
// The same for a move to an empty square: a right stands only with its rook at home, so
// only the from square can take one away.
[[gnu::always_inline]] inline void drop_castling_from(Board& b, uint64_t& key, Square from) {
    if (b.castle) keep_castling(b, key, b.castle_keep[from]);
}
// The man p from `from` to an empty (or just emptied) `to`: squares, list node and
// square sums; gives the change of the keys.
[[gnu::always_inline]] inline uint64_t move_man(Board& b, Piece p, int me, Square from, Square to) {
    b.squares[to] = p;
    b.squares[from] = empty;
    swap_nodes(b, from, to);
    add_pst_pair(b, me, pst_pair[p][to] - pst_pair[p][from]);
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
    add_pst_pair(b, opp, -pst_pair[w][c]);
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
    // The table's pawn bits are the pawn's two captures: no test of its own for a pawn.
    int checks = 0;
    if (attack_vector(k - to).bits & attack_bit[p]) {
        int t = piece_type[p];
        checks = t == knight || t == king || t == pawn || !(between88(k, to) & occ);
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

// Promotions, castling and en passant (board/make_special.cpp); undo_special runs after
// the saved state is back.
void make_special(Board& b, Move m);
void undo_special(Board& b, const UndoRecord& r);

}  // namespace make_detail
