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

// King and rook from their squares to their targets, which may be each other's or their
// own (Chess960): the two men's list nodes go to the targets, the nodes of the emptied
// targets to the squares left.
void place_pair(Board& b, Square kf, Square kt, Square rf, Square rt) {
    PieceNode* const king_node = b.square_node[kf];
    PieceNode* const rook_node = b.square_node[rf];
    PieceNode* spare[2];
    int n = 0;
    if (kt != kf && kt != rf) spare[n++] = b.square_node[kt];
    if (rt != kf && rt != rf) spare[n++] = b.square_node[rt];
    b.square_node[kt] = king_node;
    king_node->square = kt;
    b.square_node[rt] = rook_node;
    rook_node->square = rt;
    n = 0;
    for (Square left : {kf, rf})
        if (left != kt && left != rt) {
            b.square_node[left] = spare[n++];
            spare[n - 1]->square = left;
        }
    int32_t* sq = b.squares;
    const Piece k = sq[kf], r = sq[rf];
    sq[kf] = sq[rf] = empty;
    sq[kt] = k;
    sq[rt] = r;
}

// Castling by the side to move through its table: only a rook or queen along a line can
// give check, the rook from its target or (the other king on this first rank) a slider
// behind the squares the two left.
void make_castle(Board& b, Move m) {
    const int me = b.player;
    const CastleWay& w = b.castle_ways[castle_index(m)];
    UndoRecord& r = b.history[b.hply];
    save_state(b, r, m);
    const Square kf = w.king_from, kt = w.king_to, rf = w.rook_from, rt = w.rook_to;
    const Piece king_code = me * 6 + king, rook_code = me * 6 + rook;
    uint64_t key = b.hash_key ^ w.key;
    add_pst_pair(b, me, w.pst);
    if (w.apart) {
        int32_t* sq = b.squares;
        sq[kf] = sq[rf] = empty;
        sq[kt] = king_code;
        sq[rt] = rook_code;
        swap_nodes(b, kf, kt);
        swap_nodes(b, rf, rt);
    } else {
        place_pair(b, kf, kt, rf, rt);
    }
    b.pieces_bb[me] ^= w.both;
    b.occupied ^= w.both;

    const Square k = king_square(b, me ^ 1);
    int checks = 0;
    if ((attack_vector(rt - k).bits & attack_rook) && !(between88(rt, k) & b.occupied)) {
        checks = 2;
        r.check_square = rt;
    } else if (rank_of(k) == rank_of(kf)) {
        for (uint64_t set = rook_attacks(sq64(k), b.occupied) & b.pieces_bb[me]; set; set &= set - 1) {
            const Square x = lowest_square(set);
            if (b.squares[x] == rook_code || b.squares[x] == me * 6 + queen) {
                checks = 2;
                r.check_square = x;
            }
        }
    }
    r.checks = checks;
    drop_ep(b, key);
    b.fifty++;
    keep_castling(b, key, b.castle_keep[kf]);
    end_move(b, key, me);
}

void undo_castle(Board& b, Move m) {
    // The squares are read before the board is written: its stores could alias them.
    const CastleWay& w = b.castle_ways[castle_index(m)];
    const Square kf = w.king_from, kt = w.king_to, rf = w.rook_from, rt = w.rook_to;
    if (w.apart) {
        const Piece king_code = move_piece(m), rook_code = king_code + (rook - king);
        int32_t* sq = b.squares;
        sq[kt] = sq[rt] = empty;
        sq[kf] = king_code;
        sq[rf] = rook_code;
        swap_nodes(b, kf, kt);
        swap_nodes(b, rf, rt);
    } else {
        place_pair(b, kt, kf, rt, rf);
    }
}

}  // namespace

// Promotions, castling and en passant.
void make_special(Board& b, Move m) {
    if (m & castle_flag) {
        make_castle(b, m);
        return;
    }
    UndoRecord& r = b.history[b.hply];
    int32_t* sq = b.squares;
    const int me = b.player, opp = b.opponent;
    const Square from = move_from(m), to = move_to(m);
    const Piece p = move_piece(m), w = move_captured(m), e = move_promotion(m);
    uint64_t occ = b.occupied;
    save_state(b, r, m);
    special_checks(b, r, m);

    uint64_t key = b.hash_key;
    if (w) {
        Square c = to;
        if (m & ep_flag) {
            c = to - pawn_dir[me];
            occ ^= square_mask[c];
        }
        sq[c] = empty;
        key ^= take_man(b, r, w, opp, c);
    }
    b.occupied = (occ ^ square_mask[from]) | square_mask[to];

    if (e) {
        sq[to] = e;
        sq[from] = empty;
        link_after(b, e, b.square_node[to], nullptr);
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
    drop_castling(b, key, from, to);
    end_move(b, key, me);
}

namespace {

// Kept out of undo_special, so that undoing a castling move does not pay for the
// registers this one needs.
[[gnu::noinline]] void undo_promotion_or_ep(Board& b, const UndoRecord& r) {
    const int me = b.player, opp = b.opponent;
    int32_t* sq = b.squares;
    const Move m = r.move;
    const Square from = move_from(m), to = move_to(m);
    const Piece w = move_captured(m), e = move_promotion(m);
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

}  // namespace

// Castling, promotions and en passant, after the saved state is back.
void undo_special(Board& b, const UndoRecord& r) {
    if (r.move & castle_flag) undo_castle(b, r.move);
    else undo_promotion_or_ep(b, r);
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

