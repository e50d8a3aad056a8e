// Move generators: append to the current node's move list.
#pragma once
#include <cstdint>
#include "board/board.h"

void gen_captures(Searcher& s);
void gen_quiets(Searcher& s);
void gen_checks(Searcher& s);
void gen_evasions(Searcher& s);
void gen_all(Searcher& s);
