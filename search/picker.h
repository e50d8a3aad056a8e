// The move picker's quick path, for hot loops: a move that is already in pick order
// and needs no exchange test is handed out here, everything else by next_move.
#pragma once
#include "board/attacks.h"
#include "search/search.h"

constexpr int32_t duplicate_score = -16777216;   // a move handed out in an earlier stage

inline Move next_move_quick(Searcher& s) {
    SearchNode& n = *s.current_node;
    const int i = n.current_index;
    // gen_status 3: captures, which may need the exchange test; 7: evasions.
    if (n.gen_status != 0 && n.gen_status != 3 && i < n.count && (n.sort_mode == 0 || i < n.sorted_end) &&
        n.scores[i] != duplicate_score) {
        const Move m = n.moves[i];
        if (n.gen_status == 7 || !is_illegal(s, m)) {
            n.current_move = m;
            n.current_index = i + 1;
            return m;
        }
    }
    return next_move(s);
}
