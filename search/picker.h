// The move picker's quick path, for hot loops: a move that is already in pick order
// and needs no exchange test is handed out here, everything else by next_move.
#pragma once
#include "board/attacks.h"
#include "search/search.h"

constexpr int32_t duplicate_score = -16777216;   // a move handed out in an earlier stage

// is_illegal for the node's side to move; the pinned men are found once per node,
// when the first move of a man on a line with its king comes up.
inline int picker_illegal(Searcher& s, SearchNode& n, Move m) {
    if (!(m & (ep_flag | castle_flag)) && piece_type[move_piece(m)] != king &&
        attack_vector(move_from(m) - king_square(s, s.player)).step == 0)
        return 0;
    if (!n.pins_known) {
        n.pinned = pinned_men(s, s.player);
        n.pins_known = 1;
    }
    return is_illegal_pinned(s, m, n.pinned);
}

inline Move next_move_quick(Searcher& s) {
    SearchNode& n = *s.current_node;
    const int i = n.current_index;
    // gen_status 3: captures, which may need the exchange test; 7: evasions.
    if (n.gen_status != 0 && n.gen_status != 3 && i < n.count && (n.sort_mode == 0 || i < n.sorted_end) &&
        n.scores[i] != duplicate_score) {
        const Move m = n.moves[i];
        if (n.gen_status == 7 || !picker_illegal(s, n, m)) {
            n.current_move = m;
            n.current_index = i + 1;
            return m;
        }
    }
    return next_move(s);
}
