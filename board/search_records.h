// The search's data records, below every layer that works on them: SearchNode (one ply)
// and the Searcher, a Board followed by its node stack, counters and split links.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include "board/board.h"
#include "board/pawn_info.h"

struct SlotCaches;

// SearchNode::eval_flags: the node's evaluation is no settled full score (an estimate, a
// pawn race in it, or not evaluated yet), so a child's estimate cannot be built on it.
constexpr int16_t eval_unsettled = 1;

struct SearchNode {
    int32_t pv_length;
    Move current_move;
    int32_t count;
    int32_t current_index;
    int32_t bad_count;
    int32_t gen_status;
    int32_t sort_mode;
    int32_t best_score;
    Move best_move;
    Move hash_move;
    int32_t hash_result;
    int32_t hash_depth;
    int32_t hash_score;
    int32_t extended;
    int32_t reduction;
    int32_t mate_threat;
    int32_t legal_moves;
    int32_t alpha, beta;
    int32_t depth;
    int32_t saved_alpha, saved_beta, saved_depth;
    int32_t node_type;
    int32_t next_node_type;
    int32_t hash_flag;
    int32_t search_state;
    Move killer[2];
    int32_t qcheck_depth;
    int32_t eval_work[2];
    int16_t eval_flags;
    Move moves[max_moves];
    int32_t scores[max_moves];
    Move bad_captures[max_bad_captures];
    Move pv[max_ply];
    int32_t sorted_end;    // picker: positions below it are already in pick order
    int32_t sorted_next;   // picker: the highest score from sorted_end on, if known
    int32_t pins_known;    // picker: pinned holds the men pinned to the mover's king
    uint64_t pinned;
};

struct Searcher : Board {
    SearchNode stack[max_ply];
    PawnInfo pawn_info;
    int64_t nodes;
    int64_t qnodes;
    uint64_t poll_nodes;
    int32_t full_evals;
    int32_t lazy_evals;
    int32_t splits;
    int32_t bad_splits;
    int32_t egbb_probes;
    int32_t seldepth;   // deepest ply reached by this Searcher
    std::atomic<int32_t> stop;
    std::atomic<int32_t> cutoff;   // a copy failed high at this Searcher's split node
    int8_t in_use;
    int32_t processor_id;
    SlotCaches* caches;      // the evaluation and pawn caches of slot processor_id
    Searcher* parent;
    std::mutex lock;
    int32_t n_workers;
    Searcher* workers[max_processors];   // the copies working on this Searcher's split node, any order
    int32_t worker_index;    // a copy's own place in its owner's workers
};
