// Positions, material signatures, table indexing and move generation shared by the
// probing library and the generator. Squares are 0..63 (a1 = 0, h8 = 63); men carry
// the engine's piece codes (white 1..6 = K Q R B N P, black 7..12).
#pragma once
#include <cstdint>

namespace kl {

constexpr int max_men = 5;
constexpr int max_pieces = 3;    // men other than the kings
constexpr int king = 1, queen = 2, rook = 3, bishop = 4, knight = 5, pawn = 6;

constexpr int colour_of(int code) { return code >= 7 ? 1 : 0; }
constexpr int type_of(int code) { return code >= 7 ? code - 6 : code; }
constexpr int swap_colour(int code) { return code >= 7 ? code - 6 : code + 6; }
constexpr uint64_t bit(int sq) { return uint64_t(1) << sq; }
constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }

// A position: man 0 is the white king, man 1 the black king, then the pieces.
struct Pos {
    int side;            // 0 White to move, 1 Black
    int n;               // men on the board, kings included
    int code[max_men];
    int sq[max_men];
};

// A material signature in canonical form: the pieces of the "white" side (the
// stronger one) in Q R B N P order, then the other side's. The table stores both
// sides to move.
struct Sig {
    int n;                       // pieces, 0..3
    int code[max_pieces];        // engine codes, ascending within each colour
    bool has_pawns;
    int radix[max_pieces];       // 64 for a piece, 48 for a pawn
    int kk_count;                // 462 without pawns, 1806 with
    uint64_t size;               // positions per side to move
    char name[12];               // "KRPKR"
};

bool sig_from_name(const char* name, Sig* sig);   // accepts canonical names only
// Any spelling of an ending (KQKRP, KRPKQ, KPRKQ) to its canonical signature.
bool parse_ending(const char* name, Sig* sig);
void sig_from_codes(const int* codes, int n, Sig* sig);   // codes already canonical
void sig_finish(Sig* sig);
// Every canonical signature with 1..pieces pieces, in generation order (fewer men
// first, then fewer pawns), written to out; returns the count.
int all_signatures(int pieces_min, int pieces_max, Sig* out, int capacity);
// Packs the piece codes into a number that identifies the material.
uint32_t material_key(const int* codes, int n);

// Puts a concrete position into a table's orientation: swaps colours when the
// weaker side is White, orders the pieces as the signature does. Returns false when
// there are no pieces to look up (bare kings) or too many.
struct Oriented {
    Sig sig;
    Pos pos;      // oriented position; pos.code[2..] follow sig.code
    bool swapped;
};
bool orient(const Pos& in, Oriented* out);

void init_tables();
// Index of a position of the table, or -1 when it is not a valid placement (kings
// adjacent, men on one square, pawn on a back rank). Symmetric images share one index.
int64_t index_of(const Sig& sig, const Pos& pos);
// The position stored at an index; false when the index holds no canonical position.
bool decode(const Sig& sig, uint64_t index, int side, Pos* pos);

// Attack and legality tests.
bool attacks(int code, int from, int to, uint64_t occupied);
bool square_attacked(const Pos& p, int sq, int by_colour, uint64_t occupied);
uint64_t occupancy(const Pos& p);
bool side_not_to_move_in_check(const Pos& p);
// Checks a probe's input: squares on the board and distinct, pawns off the back ranks,
// kings apart, the side not to move not in check.
bool position_is_legal(const Pos& p);

// Legal moves of the side to move. kind: 0 quiet move in the same table,
// 1 capture or promotion (another table).
struct Successor {
    Pos pos;
    int kind;
};
int gen_successors(const Pos& p, Successor* out);   // out holds at least 128
// Positions (the other side to move) from which a quiet, non-promoting move leads to
// p; only legal ones.
int gen_predecessors(const Pos& p, Pos* out);       // out holds at least 128

}  // namespace kl
