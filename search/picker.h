// The move picker's quick path, for hot loops: a move that is already in pick order
// and needs no exchange test is handed out here, everything else by next_move.
#pragma once
#include "board/attacks.h"
#include "board/see.h"
#include "search/searcher.h"

// The next move of the current node (search/picker.cpp), 0 when none is left.
Move next_move(Searcher& s);

// A main-search node's picker stage, kept in its stage: the moves being handed out.
// When the list runs out, next_move generates the next stage.
enum PickerStage : int32_t {
    picker_new = 0,              // next_move starts the node
    picker_started = 1,          // nothing generated yet
    picking_hash_move = 2,
    picking_captures = 3,        // a capture may need the exchange test
    picking_killers = 4,
    picking_quiets = 5,
    picking_bad_captures = 6,    // the last stage
    picking_evasions = 7,        // in check, the only stage: legal moves, no exchange test
};

constexpr int32_t duplicate_score = -16777216;   // a move handed out in an earlier stage

// Move scores of the picker's stages.
constexpr int32_t hash_move_score = 10000;      // above every other score of its list
constexpr int32_t killer_evasion_score[2] = {90, 80};   // killers among the evasions: above even exchanges
constexpr int32_t killer_stage_score[2] = {2000, 1000};  // the killer stage hands them out in this order
constexpr int32_t castle_score = 1000;          // above every quiet move scored by history
// Losing captures and quiet evasions (by history, at most 0x7FFFFF) lie below every
// capture that does not lose material.
constexpr int32_t below_exchanges = 0x800000;
// Quiet moves: history plus twice the table gain, less this, stays below castling.
constexpr int32_t quiet_score_offset = 0x7FFE70;

// How a stage's list is handed out (SearchNode::sort_mode).
enum SortMode : int32_t {
    sort_none = 0,        // in list order
    sort_by_score = 1,    // highest score first (evasions, captures)
    sort_by_history = 2,  // the same, over history scores (quiet moves)
};

inline int32_t history_score(int side, Move m) {
    return history_table[side][sq64(move_from(m)) * 64 + sq64(move_to(m))].load(std::memory_order_relaxed);
}

inline void swap_entries(SearchNode& n, int a, int b) {
    const Move m = n.moves[a];
    n.moves[a] = n.moves[b];
    n.moves[b] = m;
    const int32_t v = n.scores[a];
    n.scores[a] = n.scores[b];
    n.scores[b] = v;
}

// The first of the highest scores from start on trades places with start: one step of
// selection sort, in one pass.
inline void select_best(SearchNode& n, int start, int end) {
    const int32_t* scores = n.scores;
    int32_t top = scores[start];
    int at = start;
    for (int j = start + 1; j < end; j++) {
        if (scores[j] > top) {
            top = scores[j];
            at = j;
        }
    }
    if (at != start) swap_entries(n, start, at);
}

// is_illegal for the node's side to move. Only moves of the king, en passant and men
// on a line with the king need the test; once the first of these comes up, the pinned
// men are found and only they and the king stay watched.
[[gnu::always_inline]] inline int picker_illegal(Searcher& s, SearchNode& n, Move m) {
    if (!(m & (ep_flag | castle_flag)) && !(n.watched & square_mask[move_from(m)])) return 0;
    if (!n.pins_known) {
        n.pinned = pinned_men(s, s.player);
        n.pins_known = 1;
        n.watched = n.pinned | square_mask[n.king];
    }
    return is_illegal_pinned(s, m, n.pinned);
}

// Brings the moves of the highest score left, from start on, to the front of a sorted
// stage (one select_best pass that serves every move of that score).
void order_next_score(SearchNode& node, int start, int end);

// A node started afresh (stage picker_new) must have count 0 for it.
inline Move next_move_quick(Searcher& s) {
    SearchNode& n = *s.current_node;
    const int i = n.current_index;
    if (i < n.count) {
        if (i >= n.sorted_end) order_next_score(n, i, n.count);
        if (n.scores[i] != duplicate_score) {
            const Move m = n.moves[i];
            // A capture by a man worth more than its victim waits for the exchange test.
            if (n.stage == picking_captures && see_value[move_captured(m)] < see_value[move_piece(m)])
                return next_move(s);
            if (n.stage == picking_evasions || !picker_illegal(s, n, m)) {
                n.current_move = m;
                n.current_index = i + 1;
                return m;
            }
        }
    }
    return next_move(s);
}
