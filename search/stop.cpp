// Stop requests, ponder hits, and the node and mate limits of a request.
#include "search/stop.h"

#include <algorithm>

#include "board/mate_scores.h"
#include "search/poll.h"
#include "search/root_record.h"
#include "search/split.h"
#include "search/time_control.h"

// Node and mate limits end a search through the same flag as a stop, and both wait while it
// ponders.
void request_stop() { search_control.stop = 1; }

bool stop_requested() { return search_control.stop.load() != 0; }

// Clearing infinite matters: apply_time_limits ignores the limits while it is set.
void ponder_hit(const ClockSettings* clock) {
    if (!root_state.running.load() || !root_state.request) return;
    search_control.ponder_hit = true;
    if (!clock) return;
    root_state.infinite = false;
    allocate_time_after_ponder_hit(*clock, root_state.root_ply);
}

// With a limit of 10000 and 9200 nodes searched, the next poll comes within 800.
void check_node_limit() {
    const SearchRequest* r = root_state.request;
    if (!r || !r->node_limit || pondering()) return;
    const int64_t left = r->node_limit - main_searcher_nodes();
    if (left <= 0) request_stop();
    else poll_within(int32_t(std::min<int64_t>(left, INT32_MAX)));
}

// Rounds up: 3 plies make 2 moves.
int mate_in(int score) {
    if (score <= mate_bound) return 0;
    return (plies_to_mate(score) + 1) / 2;
}

// Without the test above 0, a score with no mate would stop the search.
void check_mate_limit(int score) {
    const SearchRequest* r = root_state.request;
    if (r && r->mate_limit && !pondering() && mate_in(score) > 0 && mate_in(score) <= r->mate_limit)
        request_stop();
}
