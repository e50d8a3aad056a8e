// Iterative deepening for several best lines (a request's `lines` above 1).
#pragma once

struct Searcher;

// s stands at the root with its ordered move list, root_state.lines of its moves to give
// exact scores (at least 2, at most the list): each iteration searches line k with the
// moves of lines 1..k-1 left out, each in its own aspiration window, then prints the
// lines together, best first.
void iterate_lines(Searcher& s);
