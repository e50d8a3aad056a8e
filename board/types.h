// Basic chess types shared by every subsystem: squares, piece codes, packed moves.
#pragma once
#include <cstdint>

using Square = int;     // 0x88 index: rank * 16 + file
using Piece = int;      // 0 empty, 1..6 white K Q R B N P, 7..12 black, 13 guard
using Move = uint32_t;  // packed, see move_* helpers; 0 = no move / null move

enum PieceCode : int {
    empty = 0,
    white_king = 1, white_queen, white_rook, white_bishop, white_knight, white_pawn,
    black_king = 7, black_queen, black_rook, black_bishop, black_knight, black_pawn,
    guard = 13
};
enum PieceType : int { king = 1, queen = 2, rook = 3, bishop = 4, knight = 5, pawn = 6 };
enum Colour : int { white = 0, black = 1 };

constexpr char piece_letters[] = "_KQRBNPkqrbnpZ";
constexpr int piece_type[14] = {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 13};
constexpr int piece_value[14] = {0, 0, 9, 5, 3, 3, 1, 0, 9, 5, 3, 3, 1, 0};
constexpr int pawn_dir[2] = {16, -16};

constexpr int max_ply = 64;
constexpr int max_moves = 256;       // move list of one node
constexpr int max_bad_captures = 64;
constexpr int max_history = 1024;    // UndoRecords per Board
constexpr int infinity_score = 30000;
constexpr int unit_depth = 8;        // depths are in eighths of a ply
// The whole plies of a depth, rounded down (below zero too).
constexpr int plies(int depth) { return depth >> 3; }
static_assert(unit_depth == 1 << 3, "plies() divides by unit_depth");
constexpr int max_processors = 32;   // thread slots: the main thread and up to 31 workers

constexpr Move ep_flag = 0x10000000u;
constexpr Move castle_flag = 0x20000000u;
constexpr Move special_bits = 0x3f000000u;         // promotion, en passant, castling
constexpr Move capture_or_special = 0x3ff00000u;   // a captured man or a special move: not a plain move

constexpr int piece_colour(Piece p) { return p >= 7 ? 1 : 0; }
constexpr bool on_board(Square s) { return (s & 0x88) == 0; }
constexpr int sq64(Square s) { return ((s >> 1) & ~7) | (s & 7); }
constexpr Square sq88(int s64) { return s64 + (s64 & ~7); }
constexpr int rank_of(Square s) { return s >> 4; }
constexpr int file_of(Square s) { return s & 7; }
// A square by its name, for tables and the castling code: square_of("e1") is 0x04.
constexpr Square square_of(const char* name) { return (name[1] - '1') * 16 + (name[0] - 'a'); }
enum File : int { file_a, file_b, file_c, file_d, file_e, file_f, file_g, file_h };
constexpr Square home_rank[2] = {square_of("a1"), square_of("a8")};   // a-file square of each side's first rank

// Castling rights: the bits of Board::castle, in the order of the FEN's "KQkq".
enum CastleRight : int {
    white_short = 1, white_long = 2, black_short = 4, black_long = 8,
    white_rights = white_short | white_long, black_rights = black_short | black_long,
    all_rights = white_rights | black_rights
};

constexpr Move make_move(Square from, Square to, Piece moving, Piece captured = 0, Piece promotion = 0,
                         Move flags = 0) {
    return Move(from) | Move(to) << 8 | Move(moving) << 16 | Move(captured) << 20 | Move(promotion) << 24 | flags;
}
constexpr Square move_from(Move m) { return m & 0xff; }
constexpr Square move_to(Move m) { return (m >> 8) & 0xff; }
constexpr Piece move_piece(Move m) { return (m >> 16) & 0xf; }
constexpr Piece move_captured(Move m) { return (m >> 20) & 0xf; }
constexpr Piece move_promotion(Move m) { return (m >> 24) & 0xf; }
constexpr bool move_is_ep(Move m) { return (m & ep_flag) != 0; }
constexpr bool move_is_castle(Move m) { return (m & castle_flag) != 0; }
constexpr bool move_is_capture(Move m) { return move_captured(m) != 0; }
constexpr bool move_is_promotion(Move m) { return move_promotion(m) != 0; }
// The same move as a player names it (squares and promotion); the generator's word says more.
constexpr bool same_move(Move a, Move b) {
    return move_from(a) == move_from(b) && move_to(a) == move_to(b) && move_promotion(a) == move_promotion(b);
}

// The castling moves of standard chess as the generators make them: the king two files
// over. A castling move in general goes from the king's square to the g or c file of its
// rank (the same square when the king stands there already), with castle_flag; its rook
// is the one of the side's right on that wing (Board::castle_ways).
constexpr int castle_index(Move m) {
    return (move_piece(m) >= 7 ? 2 : 0) + (file_of(move_to(m)) == file_c ? 1 : 0);
}
constexpr Move white_castle_short = make_move(square_of("e1"), square_of("g1"), white_king, 0, 0, castle_flag);
constexpr Move white_castle_long = make_move(square_of("e1"), square_of("c1"), white_king, 0, 0, castle_flag);
constexpr Move black_castle_short = make_move(square_of("e8"), square_of("g8"), black_king, 0, 0, castle_flag);
constexpr Move black_castle_long = make_move(square_of("e8"), square_of("c8"), black_king, 0, 0, castle_flag);
static_assert(white_castle_short == 0x20010604u && black_castle_long == 0x20077274u);
