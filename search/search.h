// Main search: the loop that walks the node stack one step at a time (search/search.cpp).
#pragma once

struct Searcher;

// How the main-search loop starts on a Searcher: at node entry (a prepared child), at
// the dispatch of its current node (a split copy), or at a split node whose last copy
// has just merged (store the node's result, then as after its move loop).
enum SearchEntry : int { entry_node, entry_dispatch, entry_split_done };

// The main-search loop on s; true when s's work is over, false when the thread has
// split and must go on with the new copy in its slot.
bool search_node(Searcher& s, SearchEntry from);
