// One pass of the root search: every root move at the root's depth and window, past the
// first shared with the waiting threads.
#pragma once

struct Searcher;

// On s.stack[0]: its depth, window and the moves of its list from index `first` on (the
// moves before it are the lines already found); leaves the best move, score and line
// there and, for the whole list, in the table. Returns early (nothing stored) when the
// search is stopped.
void root_search(Searcher& s, int first = 0);
