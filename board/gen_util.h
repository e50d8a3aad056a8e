// Private helpers of the move generators.
#pragma once
#include "board/attacks.h"
#include "board/search_records.h"

// Appends to a node's move list; the list never grows past its array.
struct MoveSink {
    Move* moves;
    int n;
    explicit MoveSink(SearchNode& node) : moves(node.moves), n(node.count) {}
    void add(Move m) {
        if (n < max_moves) moves[n++] = m;
    }
    void add_castle(Move m) { add(m); }
    void piece(Square, Piece) {}
    void done(SearchNode& node) const { node.count = n; }
};

constexpr int knight_steps[8] = {18, -18, 33, -33, 14, -14, -31, 31};
constexpr int bishop_dirs[4] = {17, -17, 15, -15};
constexpr int rook_dirs[4] = {16, -16, 1, -1};
constexpr int queen_dirs[8] = {17, -17, 15, -15, 16, -16, 1, -1};

constexpr uint64_t file_a_bb = 0x0101010101010101ull;
constexpr uint64_t file_h_bb = 0x8080808080808080ull;
constexpr uint64_t rank_2_bb = 0x000000000000ff00ull;
constexpr uint64_t rank_7_bb = 0x00ff000000000000ull;

inline bool is_slider(Piece c) {
    int t = piece_type[c];
    return t == queen || t == rook || t == bishop;
}

inline bool line_clear(const Board& b, Square a, Square c) { return (between[sq64(a)][sq64(c)] & b.occupied) == 0; }

// Does the man of code c on s attack t (given the current occupancy)?
inline bool reaches(const Board& b, Piece c, Square s, Square t) {
    if (!(attack_vector(t - s).bits & attack_bit[c])) return false;
    return !is_slider(c) || line_clear(b, s, t);
}

// Adds a pawn move to the last rank as four promotions: queen, knight, rook, bishop.
inline void add_promotions(MoveSink& out, Square from, Square to, int colour, Piece captured) {
    Piece base = colour * 6;
    Piece p = base + pawn;
    out.add(make_move(from, to, p, captured, base + queen));
    out.add(make_move(from, to, p, captured, base + knight));
    out.add(make_move(from, to, p, captured, base + rook));
    out.add(make_move(from, to, p, captured, base + bishop));
}
