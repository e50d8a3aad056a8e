// The staged move picker: table move, good captures, killers, quiet moves by
// history, then the losing captures.
#include <climits>

#include "board/attacks.h"
#include "board/gen_quiets.h"
#include "board/movegen.h"
#include "board/see.h"
#include "search/capture_order.h"
#include "search/picker.h"

namespace {

inline void append(SearchNode& n, Move m, int32_t score) {
    if (n.count >= max_moves) return;
    n.moves[n.count] = m;
    n.scores[n.count++] = score;
}

constexpr int32_t unknown_score = INT32_MIN;

// Each stage generates its moves, scores them and marks the node as handing them out.
void stage_evasions(Searcher& s, SearchNode& n) {
    int first = n.count;
    gen_evasions(s);
    int32_t top = unknown_score;
    for (int i = first, end = n.count; i < end; i++) {
        Move m = n.moves[i];
        int32_t score;
        if (m == n.hash_move) score = hash_move_score;
        else if (m == n.killer[0]) score = killer_evasion_score[0];
        else if (m == n.killer[1]) score = killer_evasion_score[1];
        else if (move_is_capture(m) || move_is_promotion(m)) {
            score = see(s, m);
            if (score < 0) score -= below_exchanges;
        } else {
            score = history_score(s.player, m) - below_exchanges;
        }
        n.scores[i] = score;
        top = score > top ? score : top;
    }
    n.sort_mode = sort_by_score;
    n.sorted_next = top;
    n.stage = picking_evasions;
}

// In check the evasions are the only stage; else the table move comes first.
void stage_first(Searcher& s, SearchNode& n) {
    if (in_check(s)) {
        stage_evasions(s, n);
        return;
    }
    if (n.hash_move) append(n, n.hash_move, hash_move_score);
    n.sort_mode = sort_none;
    n.stage = picking_hash_move;
}

void stage_captures(Searcher& s, SearchNode& n) {
    int first = n.count;
    gen_captures(s);
    const Move hash = n.hash_move;
    int32_t top = unknown_score;
    for (int i = first, end = n.count; i < end; i++) {
        Move m = n.moves[i];
        const int32_t score = m == hash ? duplicate_score : capture_order(m);
        n.scores[i] = score;
        top = score > top ? score : top;
    }
    n.sort_mode = sort_by_score;
    n.sorted_next = top;
    n.stage = picking_captures;
}

void stage_killers(Searcher& s, SearchNode& n) {
    for (int k = 0; k < 2; k++) {
        Move m = n.killer[k];
        if (m && m != n.hash_move && is_valid_move(s, m)) append(n, m, killer_stage_score[k]);
    }
    n.sort_mode = sort_none;
    n.stage = picking_killers;
}

// A quiet-move list scored as it is filled: history plus twice the table gain, less
// quiet_score_offset; castling above them. Notes the highest score.
struct ScoringSink {
    Move* moves;
    int32_t* scores;
    int n;
    const std::atomic<int32_t>* history;
    const std::atomic<int32_t>* from_history = nullptr;   // the row of the man's square
    const int32_t* row = nullptr;                          // the man's table
    int32_t from_part = 0;
    int32_t top = unknown_score;
    ScoringSink(SearchNode& node, const std::atomic<int32_t>* side_history)
        : moves(node.moves), scores(node.scores), n(node.count), history(side_history) {}
    void put(Move m, int32_t score) {
        if (n >= max_moves) return;
        moves[n] = m;
        scores[n++] = score;
        top = score > top ? score : top;
    }
    void piece(Square from, Piece code) {
        from_history = history + square64.of[from] * 64;
        row = pst[code];
        from_part = 2 * row[from] + quiet_score_offset;
    }
    void add(Move m) {
        const Square to = move_to(m);
        put(m, from_history[square64.of[to]].load(std::memory_order_relaxed) + 2 * row[to] - from_part);
    }
    void add_castle(Move m) { put(m, castle_score); }
};

// The table move and killers among the quiet moves from first to end are handed out
// already; gives the highest score left.
int32_t mark_duplicates(SearchNode& n, int first, int end) {
    const Move hash = n.hash_move, k0 = n.killer[0], k1 = n.killer[1];
    int32_t top = unknown_score;
    for (int i = first; i < end; i++) {
        const Move m = n.moves[i];
        if (m == hash || m == k0 || m == k1) n.scores[i] = duplicate_score;
        top = n.scores[i] > top ? n.scores[i] : top;
    }
    return top;
}

void stage_quiets(Searcher& s, SearchNode& n) {
    const int first = n.count;
    ScoringSink out(n, history_table[s.player]);
    if (s.player == white) gen_quiet_moves<white>(s, out);
    else gen_quiet_moves<black>(s, out);
    n.count = out.n;
    n.sorted_next = n.hash_move | n.killer[0] | n.killer[1] ? mark_duplicates(n, first, n.count) : out.top;
    n.sort_mode = sort_by_history;
    n.stage = picking_quiets;
}

void stage_bad_captures(SearchNode& n) {
    for (int i = 0; i < n.bad_count; i++) append(n, n.bad_captures[i], 0);
    n.sort_mode = sort_none;
    n.stage = picking_bad_captures;
}

}  // namespace

// Puts every move of the highest score left into the places that repeated
// select_best calls would hand them out from: equal moves keep their order and
// each one trades places with the entry at the front. Notes where that run ends
// and the highest score after it. The stages note their highest score; were it unknown,
// this pass would move nothing and find it for the next.
void order_next_score(SearchNode& node, int start, int end) {
    const int32_t top = node.sorted_next;
    int32_t next = unknown_score;
    int front = start;
    int32_t* scores = node.scores;
#pragma GCC unroll 4
    for (int i = start; i < end; i++) {
        int32_t v = scores[i];
        if (v == top) {
            if (i != front) swap_entries(node, front, i);
            front++;
        } else if (v > next) {
            next = v;
        }
    }
    node.sorted_end = front;
    node.sorted_next = next;
}

Move next_move(Searcher& s) {
    SearchNode& n = *s.current_node;
    if (n.stage == picker_new) {
        n.count = n.current_index = n.bad_count = n.sorted_end = n.pins_known = 0;
        n.sorted_next = unknown_score;
        n.king = king_square(s, s.player);
        n.watched = queen_attacks(sq64(n.king), 0) | square_mask[n.king];
        n.stage = picker_started;
    }
    for (;;) {
        while (n.current_index >= n.count) {
            switch (n.stage) {
                case picker_started: stage_first(s, n); break;
                case picking_hash_move: stage_captures(s, n); break;
                case picking_captures: stage_killers(s, n); break;
                case picking_killers: stage_quiets(s, n); break;
                case picking_quiets: stage_bad_captures(n); break;
                default: return 0;   // the last stage is handed out
            }
            // A list handed out in its own order is in pick order to its end.
            n.sorted_end = n.sort_mode == sort_none ? max_moves : n.current_index;
        }
        int i = n.current_index;
        if (i >= n.sorted_end) order_next_score(n, i, n.count);
        if (n.scores[i] == duplicate_score) {
            n.current_index = n.count;
            continue;
        }
        Move m = n.moves[i];
        if (n.stage != picking_evasions) {
            if (picker_illegal(s, n, m)) {
                n.current_index++;
                continue;
            }
            if (n.stage == picking_captures && see_value[move_captured(m)] < see_value[move_piece(m)]) {
                int v = see(s, m);
                n.scores[i] = v;
                // A full side list hands the capture out now rather than lose it.
                if (v < 0 && n.bad_count < max_bad_captures) {
                    n.bad_captures[n.bad_count++] = m;
                    n.current_index++;
                    continue;
                }
            }
        }
        n.current_move = m;
        n.current_index++;
        return m;
    }
}
