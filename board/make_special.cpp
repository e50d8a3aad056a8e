// The special moves made and unmade (promotions, castling, en passant), the null move,
// and the draw test over the move records.
#include <utility>

#include "board/make_steps.h"
#include "board/search_records.h"

namespace make_detail {
namespace {

// Makes and takes back promotions, castling and en passant, passes the move with a null move, and
// tests for draws. make_special saves the old state in history[hply], works out the checks from
// the untouched board, then moves the men while a local key gathers the hash changes; end_move
// stores that key, advances hply and swaps the sides. undo_special relies on its caller having
// stepped back and restored the saved state, and mends only squares, piece lists, counts and
// material. is_draw looks for repetitions through the hash keys in the same records.
inline int chebyshev(Square a, Square c) {
    int dr = iabs(rank_of(a) - rank_of(c)), df = iabs(file_of(a) - file_of(c));
    return dr > df ? dr : df;
}

// The check information a special move leaves (from the board before it), as
// plain_checks gives it for the others: the man that arrives on `to` (the promoted
// one), a man uncovered behind `from`, a line opened by the pawn taken en passant.
void special_checks(const Board& b, UndoRecord& r, Move m) {
    const int me = b.player;
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m), e = move_promotion(m);
    const uint64_t occ = b.occupied;
    const Square k = b.list_head[b.opponent * 6 + king]->square;
    const int mstep = attack_vector(to - from).step;

    const Piece q = e ? e : p;
    // 1 stands for a check by the man arriving on `to`, and 2 is added for a check by the slider
    // whose square goes into check_square, so 3 is a double check.
    int checks = 0;
    if (q == me * 6 + pawn) {
        Square ahead = to + pawn_dir[me];
        if (k == ahead + 1 || k == ahead - 1) checks = 1;
    } else if (attack_vector(k - to).bits & attack_bit[q]) {
        int t = piece_type[q];
        if (t == knight || t == king) checks = 1;
        else if (e && mstep == attack_vector(to - k).step) checks = (between88(k, from) & occ) ? 0 : 1;
        else checks = (between88(k, to) & occ) ? 0 : 1;
    }
    int d = attack_vector(from - k).step;
    // A man moving along the line to the king keeps it closed, so only a move off that line can
    // uncover a slider.
    if (d && iabs(d) != iabs(mstep) && !(between88(k, from) & occ)) {
        if (Square x = slider_behind(b, from, d, k, me); x >= 0) {
            checks += 2;
            r.check_square = x;
        }
    }
    if (m & ep_flag) {
        Square c = to > from ? to - 16 : to + 16;
        int ed = attack_vector(c - k).step;
        // A file stays closed because the capturing pawn lands on it, right behind the pawn taken.
        if (ed && iabs(ed) != 16) {
            Square near = c, start = c;
            // On a rank both pawns vanish at once. The squares up to the nearer one must be empty,
            // and the search for a slider starts beyond the farther one. With e5xd6 and the king
            // on a5, near is d5 and start is e5.
            if (iabs(ed) == 1) {
                if (chebyshev(from, k) < chebyshev(c, k)) near = from;
                else start = from;
            }
            if (!(between88(k, near) & occ)) {
                if (Square x = slider_behind(b, start, ed, k, me); x >= 0) {
                    checks += 2;
                    r.check_square = x;
                }
            }
        }
    }
    r.checks = checks;
}

// The king's and the rook's squares of one castling move.
template <int me, bool long_side>
struct CastleSquares {
    static constexpr Square home = home_rank[me];
    static constexpr Square from = home + file_e, to = home + (long_side ? file_c : file_g);
    static constexpr Square rf = home + (long_side ? file_a : file_h), rt = home + (long_side ? file_d : file_f);
};

// Castling by `me`, to the side of the king's move: every square is fixed, and only the
// rook can give check (the squares behind the king and rook lie off the board).
template <int me, bool long_side>
void make_castle(Board& b, Move m) {
    using C = CastleSquares<me, long_side>;
    constexpr Square from = C::from, to = C::to, rf = C::rf, rt = C::rt;
    constexpr uint64_t both = uint64_t(1) << sq64(from) | uint64_t(1) << sq64(to) | uint64_t(1) << sq64(rf) |
                              uint64_t(1) << sq64(rt);
    UndoRecord& r = b.history[b.hply];
    save_state(b, r, m);
    const Square k = king_square(b, me ^ 1);
    int checks = 0;
    if (attack_vector(rt - k).bits & attack_rook) {
        // Along the back rank the king still stands between its rook and the enemy king, so the
        // line is measured from the king's old square, which between88 leaves out. On a file it
        // starts at the rook's new square.
        const uint64_t line = rank_of(rt) == rank_of(k) ? between88(from, k) : between88(rt, k);
        if (!(line & b.occupied)) {
            checks = 2;
            r.check_square = rt;
        }
    }
    r.checks = checks;
    uint64_t key = b.hash_key ^ move_man(b, me * 6 + king, me, from, to) ^ move_man(b, me * 6 + rook, me, rf, rt);
    b.pieces_bb[me] ^= both;
    b.occupied ^= both;
    drop_ep(b, key);
    b.fifty++;
    drop_castling(b, key, from, to);
    end_move(b, key, me);
}

template <int me, bool long_side>
void undo_castle(Board& b) {
    using C = CastleSquares<me, long_side>;
    constexpr Square from = C::from, to = C::to, rf = C::rf, rt = C::rt;
    int32_t* sq = b.squares;
    // Castling changes no list membership, count or material, so squares and nodes are enough.
    sq[rf] = me * 6 + rook;
    sq[rt] = empty;
    swap_nodes(b, rt, rf);
    sq[from] = me * 6 + king;
    sq[to] = empty;
    swap_nodes(b, from, to);
}

}  // namespace

// Promotions, castling and en passant; the castling moves are the four of board/types.h.
void make_special(Board& b, Move m) {
    // The whole move word is compared. These cases must leave before the general path, which would
    // move the king without its rook.
    switch (m) {
        case white_castle_short: make_castle<white, false>(b, m); return;
        case white_castle_long: make_castle<white, true>(b, m); return;
        case black_castle_short: make_castle<black, false>(b, m); return;
        case black_castle_long: make_castle<black, true>(b, m); return;
        default: break;
    }
    UndoRecord& r = b.history[b.hply];
    int32_t* sq = b.squares;
    const int me = b.player, opp = b.opponent;
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m), w = move_captured(m), e = move_promotion(m);
    uint64_t occ = b.occupied;
    save_state(b, r, m);
    // Has to run after save_state, which clears check_square, and before any man moves.
    special_checks(b, r, m);

    uint64_t key = b.hash_key;
    if (w) {
        Square c = to;
        if (m & ep_flag) {
            // The pawn taken en passant is not on `to`: for e5xd6 it stands on d5, 83 - 16 = 67.
            c = to - pawn_dir[me];
            occ ^= square_mask[c];
        }
        sq[c] = empty;
        key ^= take_man(b, r, w, opp, c);
    }
    // `to` is set with OR because in an ordinary capture its bit is already on, and XOR would
    // clear it.
    b.occupied = (occ ^ square_mask[from]) | square_mask[to];

    if (e) {
        sq[to] = e;
        sq[from] = empty;
        // Reuses the node that belongs to `to`. In a capture it was the victim's, so take_man must
        // have unlinked it first.
        link_after(b, e, b.square_node[to], nullptr);
        // Keeping the pawn's list neighbour lets undo_special put it back in the same place.
        r.promoted_prev = unlink(b, p, b.square_node[from]);
        b.pawns_bb[me] ^= square_mask[from];
        b.pieces_bb[me] ^= square_mask[to];
        uint64_t pk = piece_key(p, from);
        key ^= pk ^ piece_key(e, to);
        b.pawn_hash_key ^= pk;
        b.pawn_count[me]--;
        b.piece_material[me] += piece_value[e];
        add_pst_pair(b, me, pst_pair[e][to] - pst_pair[p][from]);
        b.man_count[p]--;
        b.man_count[e]++;
    } else {
        uint64_t mk = move_man(b, p, me, from, to);
        key ^= mk;
        uint64_t both = square_mask[from] | square_mask[to];
        if (piece_type[p] == pawn) {
            b.pawns_bb[me] ^= both;
            b.pawn_hash_key ^= mk;
        } else {
            b.pieces_bb[me] ^= both;
        }
    }

    drop_ep(b, key);
    b.fifty++;
    if (piece_type[p] == pawn) {
        b.fifty = 0;
        if (to - from == 2 * pawn_dir[me]) {
            b.epsquare = (from + to) / 2;
            key ^= ep_key(b.epsquare);
        }
    } else if (w) {
        b.fifty = 0;
    }
    // `to` matters too: a promotion that captures on a8 or h8 ends the castling right of that
    // rook.
    drop_castling(b, key, from, to);
    end_move(b, key, me);
}

// Castling, promotions and en passant, after the saved state is back.
void undo_special(Board& b, const UndoRecord& r) {
    const int me = b.player, opp = b.opponent;
    int32_t* sq = b.squares;
    const Move m = r.move;
    const Square from = move_from(m), to = move_to(m);
    const Piece w = move_captured(m), e = move_promotion(m);
    switch (m) {
        case white_castle_short: undo_castle<white, false>(b); return;
        case white_castle_long: undo_castle<white, true>(b); return;
        case black_castle_short: undo_castle<black, false>(b); return;
        case black_castle_long: undo_castle<black, true>(b); return;
        default: break;
    }
    // The promoted man must leave its list before the captured one is linked again below, as both
    // use the node of `to`.
    if (e) {
        Piece pawn_code = me * 6 + pawn;
        sq[from] = pawn_code;
        sq[to] = empty;
        link_after(b, pawn_code, b.square_node[from], r.promoted_prev);
        unlink(b, e, b.square_node[to]);
        b.pawn_count[me]++;
        b.piece_material[me] -= piece_value[e];
        b.man_count[pawn_code]++;
        b.man_count[e]--;
    } else {
        sq[from] = sq[to];
        sq[to] = empty;
        swap_nodes(b, from, to);
    }
    if (w) {
        Square c = (m & ep_flag) ? to - pawn_dir[me] : to;
        sq[c] = w;
        link_after(b, w, b.square_node[c], r.captured_prev);
        if (piece_type[w] == pawn) b.pawn_count[opp]++;
        else b.piece_material[opp] += piece_value[w];
        b.man_count[w]++;
        b.men_total++;
    }
}

}  // namespace make_detail

// Fills only part of the record and leaves out the occupancy, so a null move must be taken back
// with pop_null, not undo_move.
void push_null(Searcher& s) {
    UndoRecord& r = s.history[s.hply];
    r.move = 0;
    r.castle = s.castle;
    r.epsquare = s.epsquare;
    r.fifty = s.fifty;
    r.hash_key = s.hash_key;
    r.checks = 0;
    r.check_square = 0;
    if (s.epsquare) {
        s.hash_key ^= ep_key(s.epsquare);
        s.epsquare = 0;
    }
    std::swap(s.player, s.opponent);
    s.fifty++;
    s.hply++;
    s.ply++;
    s.current_node++;
}

void pop_null(Searcher& s) {
    s.ply--;
    s.hply--;
    std::swap(s.player, s.opponent);
    // Castling rights are not restored, since a null move leaves them alone.
    s.current_node--;
    const UndoRecord& r = s.history[s.hply];
    s.epsquare = r.epsquare;
    s.fifty = r.fifty;
    s.hash_key = r.hash_key;
}

int is_draw(const Board& b) {
    if (b.fifty > 100) return 1;
    // At exactly 100 plies a side in check gets no draw here, since it may be mated.
    if (b.fifty == 100 && !in_check(b)) return 1;
    if (b.hply <= 1) return 0;
    // Positions before the last capture or pawn move cannot recur. With hply 20 and fifty 6,
    // records 18, 16 and 14 are compared, all with the same side to move; one match is enough.
    int stop = b.hply - b.fifty;
    // fifty can exceed the number of records when the game started from a position with a running
    // count.
    if (stop < 0) stop = 0;
    for (int i = b.hply - 2; i >= stop; i -= 2)
        if (b.history[i].hash_key == b.hash_key) return 1;
    return 0;
}

