// Leaf counting through the search's own machinery: the picker and push/pop.
#include "search/perft.h"

#include "base/io.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "search/picker.h"

namespace {

inline void start_node(SearchNode& n, int depth) {
    n.depth = depth;
    n.stage = picker_new;
    n.count = 0;   // next_move_quick leaves a new node to next_move
    // Stale table moves and killers of an earlier search must not be handed out.
    n.hash_move = 0;
    n.killer[0] = n.killer[1] = 0;
}

// Every move of the current node made, counted and taken back at once.
template <int me>
int64_t count_leaves(Searcher& s) {
    const Square their_king = king_square(s, me ^ 1);
    int64_t leaves = 0;
    while (Move m = next_move_quick(s)) {
        do_move_by<me>(s, m, their_king);
        leaves++;
        undo_move_by<me>(s);
    }
    return leaves;
}

}  // namespace

int64_t perft_count(Searcher& s, int depth, bool dots) {
    if (depth <= 0) return 1;
    const int start = s.ply;
    start_node(*s.current_node, depth);
    int64_t leaves = 0;
    for (;;) {
        const int child_depth = s.current_node->depth - 1;
        if (child_depth <= 0) {
            leaves += s.player == white ? count_leaves<white>(s) : count_leaves<black>(s);
        } else if (Move m = next_move_quick(s)) {
            push_move(s, m);
            if (s.ply >= max_ply - 1) {
                pop_move(s);
            } else {
                if (dots && s.ply == start + 1) print_std(".");
                start_node(*s.current_node, child_depth);
            }
            continue;
        }
        if (s.ply == start) return leaves;
        pop_move(s);
    }
}

int64_t perft(Searcher& s, int depth) { return perft_count(s, depth, true); }
