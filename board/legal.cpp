// A move from outside checked against the position: generated there, and the king safe.
#include "board/legal.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"

Move legal_move_word(Searcher& s, Move m) {
    if (m == 0) return 0;
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    for (int i = 0; i < node.count; i++) {
        const Move g = node.moves[i];
        if (!same_move(g, m)) continue;
        do_move(s, g);
        const bool safe = !attacked(s, s.player, king_square(s, s.opponent));
        undo_move(s);
        return safe ? g : 0;
    }
    return 0;
}
