// A move from outside (the input, a book, another process) checked against the position.
#pragma once
#include "board/board.h"

// The generator's own move word for m when m is legal in s, else 0. Uses the current
// node's move list.
Move legal_move_word(Searcher& s, Move m);
