// The search's entry point: one request in, one result out (search/request.h), and what
// the program around it may ask while it runs.
#pragma once
#include "search/request.h"

// Searches the position of s (the main Searcher, search/searcher.h) as r asks. While it
// runs, r's hooks are called on this thread; search/stop.h changes it.
SearchResult find_best_move(Searcher& s, const SearchRequest& r);

// find_best_move runs: commands read by the input poll must not start a second search or
// resize tables then.
bool search_is_running();

// The "stat01" figures of the running search, or of the last one if it ended by itself.
struct SearchStatus {
    int32_t elapsed;   // ms
    long long nodes;
    int32_t depth;
    int32_t moves_left, moves;   // root moves still to search, and all of them
    Move current_move;
};
// False before the first search, and after a stop.
bool search_status(SearchStatus* out);
