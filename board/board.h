// The Board: 0x88 squares, piece lists, bitboards, keys, sums and move history.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "board/types.h"

struct SearchNode;
struct Searcher;

struct PieceNode {
    int32_t square;
    PieceNode* prev;
    PieceNode* next;
};

// A middle-game and an endgame square value side by side (Board::pst_sum, pst_pair).
using PstPair = int16_t __attribute__((vector_size(4)));

// One castling right's squares, filled at set-up from the king and the rook it names, so
// standard chess and Chess960 castle through the same table.
struct CastleWay {
    uint64_t empty;   // must be empty: what king and rook cross or land on, less their own squares
    uint64_t path;    // must not be attacked (with the rook off its square): the king's way and target
    uint64_t both;    // the four squares of king and rook before and after, as one xor
    uint64_t rook;    // the rook's square
    uint64_t key;     // the change of the hash key by the two men's steps
    int32_t king_from, king_to, rook_from, rook_to;
    int32_t apart;    // no target is a square king or rook stands on (always so in standard chess)
    Move move;
    PstPair pst;      // the change of the side's square sums (pst_pair is built before any set-up)
};

struct UndoRecord {
    Move move;
    int32_t castle;
    int32_t epsquare;
    int32_t fifty;
    int32_t checks;        // after the move: 0 none, +1 moved man checks, +2 per other check
    int32_t check_square;  // square of the man behind the last +2 check, 0 if none
    PieceNode* captured_prev;
    PieceNode* promoted_prev;
    // Before the move; in the Board's own order, so make saves them as one block.
    uint64_t occupied;
    uint64_t pieces_bb[2];
    uint64_t pawns_bb[2];
    uint64_t hash_key;
    uint64_t pawn_hash_key;
    int16_t pst_sum[2][2];
};

// History is indexed from the set-up: history[0] is the first move made after the
// last set-up, and hply counts the records in use. The game ply of the position
// (what the FEN move number, the clock and the game record speak of) is
// history_base + hply. So a set-up never leaves stale records below hply, and a
// FEN with a large move number cannot push the history past its end.
struct Board {
    int32_t* squares;           // points at square_store + 48
    SearchNode* current_node;   // Searcher field: node of the current ply
    int32_t player;
    int32_t opponent;
    int32_t castle;             // CastleRight bits: 1 K, 2 Q, 4 k, 8 q
    int32_t epsquare;           // 0 when none
    int32_t fifty;
    int32_t hply;               // records in use in history (next free index)
    int32_t ply;                // Searcher field: search ply
    int32_t split_ply;          // Searcher field
    int32_t history_base;       // game ply of history[0]
    int32_t pawn_count[2];
    int32_t piece_material[2];
    int32_t man_count[14];
    int32_t men_total;
    uint64_t occupied;
    uint64_t pieces_bb[2];
    uint64_t pawns_bb[2];
    uint64_t hash_key;
    uint64_t pawn_hash_key;
    int16_t pst_sum[2][2];      // [colour][0 middle game, 1 endgame]
    int32_t square_store[224];
    PieceNode* square_node[128];
    PieceNode* list_head[14];
    PieceNode node_store[128];
    UndoRecord history[max_history];
    // Check information of the set-up position itself, in the form make writes it
    // (a single checker as the "moved man" on the move's to square, a second one on
    // check_square), so a position set up in check is known to be in check.
    UndoRecord setup_record;
    // Castling by right (the bit numbers of castle: 0 K, 1 Q, 2 k, 3 q), and the rights kept
    // by a move from or to each square; set with the position (set_castling).
    CastleWay castle_ways[4];
    int32_t castle_keep[128];
};

static_assert(offsetof(Board, pst_sum) - offsetof(Board, occupied) ==
              offsetof(UndoRecord, pst_sum) - offsetof(UndoRecord, occupied));
constexpr size_t saved_block = offsetof(Board, pst_sum) + sizeof(Board::pst_sum) - offsetof(Board, occupied);
// castle, epsquare and fifty, side by side in both records: saved and restored as one copy.
static_assert(offsetof(Board, fifty) - offsetof(Board, castle) == 8 &&
              offsetof(UndoRecord, fifty) - offsetof(UndoRecord, castle) == 8 &&
              offsetof(Board, epsquare) - offsetof(Board, castle) == 4 &&
              offsetof(UndoRecord, epsquare) - offsetof(UndoRecord, castle) == 4);
constexpr size_t saved_rights = 3 * sizeof(int32_t);

inline int game_ply(const Board& b) { return b.history_base + b.hply; }
inline const UndoRecord& last_record(const Board& b) {
    return b.hply > 0 ? b.history[b.hply - 1] : b.setup_record;
}
inline bool in_check(const Board& b) { return last_record(b).checks != 0; }
inline Square king_square(const Board& b, int colour) { return b.list_head[colour * 6 + 1]->square; }

// Tables shared with other parts.
// hash_keys: piece code * 64 + square (0-895), then the en-passant files and the castling rights.
constexpr int ep_key_base = 14 * 64;
constexpr int castle_key_base = ep_key_base + 8;
extern const uint64_t hash_keys[castle_key_base + 16];
inline uint64_t ep_key(Square ep) { return hash_keys[ep_key_base + (ep & 7)]; }
inline uint64_t castle_key(int rights) { return hash_keys[castle_key_base + rights]; }
extern uint64_t piece_keys88[14][128];   // hash_keys of the men by 0x88 square, built at start-up
extern uint64_t square_mask[128];
extern int32_t pst[14][128];   // middle game at s, endgame at s + 8; built by the evaluation
// pst again as the pair that pst_sum holds (middle game, endgame), so make adds both at once.
extern PstPair pst_pair[14][128];
void pack_pst();   // after pst is built

// The game ply beyond which moves made outside the search drop their oldest
// records, so that the search's 64 plies always fit.
constexpr int history_keep_limit = max_history - 2 * max_ply;

// Set-up (board/setup.cpp).
void init_board_storage(Board& b);
bool fen_is_valid(const char* text);                // full validation, nothing changes
bool set_fen(Searcher& s, const char* text);        // false (and nothing changed) for a bad FEN
void new_game(Searcher& s);
void rebuild(Searcher& s);
void get_fen(const Board& b, char* buffer);         // buffer of at least 128 bytes
void copy_board(Searcher& target, const Searcher& source);
void keep_history_room(Board& b);                   // call after a move made outside the search
// The castling tables for the rights in b.castle with their rooks on rook_file (by right;
// the king is where it stands). Rights whose king or rook is missing are dropped.
void set_castling(Board& b, const int rook_file[4]);
// The rules of the game: standard chess, or Chess960 (castling with king and rooks on any
// files, FEN castling fields in Shredder and X-FEN form, castling moves written as such).
// Set by the driver; atomic, as a search winding down may still write its moves.
extern std::atomic<bool> chess960;
extern char last_fen[128];

// What the set-up leaves for the next searches, written only here (board/setup.cpp).
// setup_flag: a position was set up since the last search; that search gets double time.
// last_book_ply: the history index of the last set-up or book move; the book is asked
// for six plies after it. keep_history_room moves it along with the history.
extern int32_t setup_flag;
extern int32_t last_book_ply;
void setup_searched();                  // the search after the set-up has run
void book_window_from(const Board& b);  // last_book_ply at b's position: a book move is played from it
// Both, for a caller that runs searches of its own and then puts them back (bench).
struct SetupMarks {
    int32_t setup_flag, last_book_ply;
};
SetupMarks setup_marks();
void restore_setup_marks(const SetupMarks& m);

// Moves are made and unmade by do_move / undo_move (push_move / pop_move on a Searcher)
// of board/make_move.h. The null move and the draw test (board/make_special.cpp):
void push_null(Searcher& s);
void pop_null(Searcher& s);
int is_draw(const Board& b);
