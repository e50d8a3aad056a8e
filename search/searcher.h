// Search context: the Searcher (Board + node stack + counters) and one ply's SearchNode.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include "board/board.h"
#include "eval/pawn_info.h"

enum NodeType : int { pv_node = 0, cut_node = 1, all_node = 2 };
enum SearchState : int {
    state_null = 1, state_moves = 2, state_iid_check = 4, state_iid = 6, state_after_iid = 8
};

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
    Searcher* parent;
    std::mutex lock;
    int32_t n_workers;
    Searcher* workers[32];   // the copies working on this Searcher's split node, any order
    int32_t worker_index;    // a copy's own place in its owner's workers
};

// Process-wide search state.
extern Searcher searcher_pool[512];
extern Searcher* main_searcher;
extern std::atomic<int32_t> abort_search;
extern int32_t search_depth;
extern int32_t root_score;
extern std::atomic<int32_t> root_fail_low;
extern int32_t poll_interval;
extern int32_t egbb_root_mode;
extern int32_t egbb_ply_limit;
extern std::atomic<int32_t> history_table[2][4096];
extern int64_t root_node_counts[max_moves];

void init_searcher(Searcher& s);
void clear_history_table();
void add_history(int side, Move m, int depth_plies);   // (depth)^2, halving past 0x7FFFFF
