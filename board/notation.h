// Move texts (coordinate, long algebraic, SAN) and the console views of the board.
#pragma once
#include "board/board.h"

void move_to_coord(Move m, char* buffer);   // buffers of at least 16 bytes
void move_to_long(Move m, char* buffer);
// As move_to_coord, but castling in Chess960 as the king taking its own rook ("e1h1")
// for UCI, or "O-O" / "O-O-O" for xboard.
void move_to_uci(const Board& b, Move m, char* buffer);
void move_to_xboard(Move m, char* buffer);
Square castle_rook_square(const Board& b, Move m);
Move coord_to_move(const char* text);        // partial move or 0
int complete_move(Searcher& s, Move* move);  // 1 and the full move, or 0 (Chess960: castling as king takes rook)
int parse_san(Searcher& s, char* text, Move* move);
// "O-O" or "O-O-O" (also with zeros or small letters): 1 and the castling move when legal.
int castle_token_move(Searcher& s, const char* text, Move* move);
void print_board(const Board& b);
void print_history(const Board& b);
void print_moves(Searcher& s);
void mirror_board(Searcher& s);
