// Thinking output: the line of a new best root move, handed to the request's hook.
#pragma once
#include "search/search_hooks.h"

struct Searcher;

// The thinking line of the root position with this score (bound: BoundCode); a line of
// depth 1 with `answer` gives a move found without a search.
void print_pv(Searcher& s, int score, int bound, ThinkingAnswer answer = answer_none);
// A search for several lines: the lines of the iteration just ended, best first.
void print_lines(Searcher& s);
int display_score(int score);   // mate distances on the +-10000 scale
