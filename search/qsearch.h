// Quiescence search (search/qsearch.cpp).
#pragma once

struct Searcher;

// The current node of s searched with captures (and checks while qcheck_depth lasts).
void qsearch(Searcher& s);
