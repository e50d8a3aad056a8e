// Static evaluation, from the side to move's point of view.
#pragma once
#include "board/search_records.h"

enum EvalMode : int { eval_full = 0, eval_lazy = 1, eval_estimate = 2 };

int evaluate(Searcher& s, int mode);
void prefetch_eval_cache(const Searcher& s);   // right after a move: the probe is a cache miss otherwise
void build_pst();   // once at start-up, before any position is set up
