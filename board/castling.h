// The FEN castling field: read against the two back ranks, written from the castling table.
#pragma once
#include "board/board.h"

// The first (back[0]) and the last (back[1]) rank by file, as FEN letters ("KR", "kr";
// 0 for an empty square or any other man).
using BackRanks = char[2][8];

// Reads the castling field at p ("-"; "KQkq"; in Chess960 also Shredder-FEN "HAha" and
// X-FEN, where K/Q name the outermost rook of that wing and a file letter any other):
// the rook file of each right (bit numbers of Board::castle), -1 where there is none.
// False for a field that names a rook that is not there, a king not between its rooks
// on its first rank, a wing twice, or any other letter; p then points where reading stopped.
bool read_castling(const char*& p, const BackRanks back, bool chess960_field, int rook_file[4]);

// The castling field of b (at least 5 bytes, 0-terminated): KQkq where a right's rook is
// the outermost on its wing (always so in standard chess), else its file letter.
void write_castling(const Board& b, char* out);
