// The root moves the interface has excluded from the analysis of the game position
// ("exclude", "include"): the set belongs to one position and is reset on every new one.
#pragma once
#include "search/request.h"

struct Board;

void reset_exclusions();   // a new position (move, undo, new, setboard): every move again
// The excluded moves when root is the game position they were made in; null when none.
const RootMoves* exclusions_for(const Board& root);
