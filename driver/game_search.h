// The searches the dialogues start: a request made from the driver's settings, and the
// marks a result leaves on the game (the book window, the set-up's double time).
#pragma once
#include "search/request.h"

struct Board;

// The hooks of every dialogue's search: the input poll and the thinking lines.
SearchHooks driver_hooks();
// The book is on and root is within its window: a few plies after the last set-up or
// book move.
bool book_in_window(const Board& root);
// A request of this mode for a search of root: the clock settings, the book while root is
// within its window, the output style, the double time after a set-up, the hooks, the
// lines asked for and the moves excluded in root.
SearchRequest game_request(const Board& root, SearchMode mode);
// The search of the main Searcher's position; a book move moves the book window there,
// a searched move spends the set-up's double time.
SearchResult run_search(const SearchRequest& r);
