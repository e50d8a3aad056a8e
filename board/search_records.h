// The search's data records, below every layer that works on them: SearchNode (one ply)
// and the Searcher, a Board followed by its node stack, counters and split links.
#pragma once
#include <atomic>
#include <cstdint>
#include "base/spin_lock.h"
#include "board/board.h"
#include "board/pawn_info.h"

struct SlotCaches;

// Field types whose values the search defines: a main-search node's picker stage
// (search/picker.h), a quiescence node's stage (search/qsearch.cpp) and the step a
// main-search node is at (search/searcher.h).
enum PickerStage : int32_t;
enum QStage : int32_t;
enum SearchState : int32_t;
enum ProbeResult : int32_t;   // the node's table probe (hash/tt.h)

// SearchNode::eval_flags: the node's evaluation is no settled full score (an estimate, a
// pawn race in it, or not evaluated yet), so a child's estimate cannot be built on it.
constexpr int16_t eval_unsettled = 1;

// The part of a node that a split copy takes over for every ply from the root to its
// split node; first in SearchNode, so that one assignment copies it. A field that a
// copy reads below its split node belongs here.
struct NodeFrame {
    Move current_move;
    int32_t count;
    int32_t best_score;
    Move best_move;
    Move hash_move;
    ProbeResult hash_result;
    int32_t hash_depth;
    int32_t hash_score;
    int32_t extended;
    int32_t reduction;
    int32_t mate_threat;
    int32_t alpha, beta;
    int32_t depth;
    int32_t saved_alpha, saved_beta, saved_depth;
    int32_t node_type;
    int32_t next_node_type;
    int32_t hash_flag;
    SearchState search_state;
    int32_t eval_work[2];
    int16_t eval_flags;
};

struct SearchNode : NodeFrame {
    int32_t pv_length;
    int32_t current_index;
    int32_t bad_count;
    union {                    // a node is searched by one of the two; each reads only its own
        PickerStage stage;     // main search
        QStage q_stage;        // quiescence search
    };
    int32_t sort_mode;
    int32_t legal_moves;
    Move killer[2];
    int32_t qcheck_depth;
    Move moves[max_moves];
    int32_t scores[max_moves];
    Move bad_captures[max_bad_captures];
    Move pv[max_ply];
    int32_t sorted_end;    // picker: positions below it are already in pick order
    int32_t sorted_next;   // picker: the highest score from sorted_end on, if known
    int32_t pins_known;    // picker: pinned holds the men pinned to the mover's king
    int32_t king;          // picker: the mover's king square
    uint64_t pinned;
    uint64_t watched;      // picker: from-squares whose moves need the legality test
};

// A search's counters: a split copy starts from zero and adds its own to its owner's
// when it merges, so the main Searcher ends with the whole search's figures.
struct SearchCounters {
    int64_t nodes;
    int64_t qnodes;
    uint64_t poll_nodes;   // the node count of the next input poll
    int32_t full_evals;
    int32_t lazy_evals;
    int32_t splits;
    int32_t bad_splits;
    int32_t egbb_probes;
};

inline void clear_counters(SearchCounters& c) { c = SearchCounters{}; }

inline void add_counters(SearchCounters& to, const SearchCounters& from) {
    to.nodes += from.nodes;
    to.qnodes += from.qnodes;
    to.poll_nodes += from.poll_nodes;
    to.full_evals += from.full_evals;
    to.lazy_evals += from.lazy_evals;
    to.splits += from.splits;
    to.bad_splits += from.bad_splits;
    to.egbb_probes += from.egbb_probes;
}

// Lock rules of the split fields (search/split.h says how they are used): smp_lock guards
// in_use, parent, workers, n_workers and processor_id of every Searcher; the owner's own
// lock guards its split node while copies draw moves from it.
struct Searcher : Board, SearchCounters {
    SearchNode stack[max_ply];
    PawnInfo pawn_info;
    int32_t seldepth;   // deepest ply reached by this Searcher
    std::atomic<int32_t> stop;
    std::atomic<int32_t> cutoff;   // a copy failed high at this Searcher's split node
    std::atomic<int32_t> joinable; // a split point whose node may still have moves to share
    int8_t in_use;                 // guarded by smp_lock
    int32_t processor_id;          // changed under smp_lock
    SlotCaches* caches;            // the evaluation and pawn caches of slot processor_id
    Searcher* parent;              // guarded by smp_lock; the owner of a split copy
    SpinLock lock;                 // guards this Searcher's split node while it is shared
    int32_t n_workers;             // guarded by smp_lock
    Searcher* workers[max_processors];   // guarded by smp_lock; this split node's copies, any order
    int32_t worker_index;          // a copy's own place in its owner's workers
};
