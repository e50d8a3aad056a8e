// The search across processes (the MPI build's cluster): what the search and the driver
// call. The ordinary build compiles these to nothing, so its search is unchanged.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "board/types.h"

struct Searcher;
struct SearchRequest;

// "cluster_depth": the least remaining depth (plies) of a table entry that is sent to the
// other processes; "message_poll_nodes": the nodes a thread searches between two looks at
// the incoming messages. Accepted by every build; only the cluster build uses them.
extern std::atomic<int32_t> cluster_depth;
extern std::atomic<int32_t> message_poll_nodes;
constexpr int32_t cluster_depth_min = 1, cluster_depth_max = 16;
constexpr int32_t message_poll_min = 10, message_poll_max = 20000;

// Another process's last finished iteration, as process 0 got it.
struct ClusterResult {
    int32_t depth = 0, score = 0;
    Move move = 0, ponder = 0;
};

#ifdef VORLANE_MPI
extern int32_t cluster_rank;   // 0: the process that talks to the interface
extern int32_t cluster_size;   // processes; 1 when not started by mpirun
extern std::atomic<bool> cluster_active;   // more than one process and not held (bench)
extern thread_local int32_t cluster_countdown;

// Process 0: a search of s starts (the request goes to the others) / has ended.
void cluster_search_begins(const Searcher& s, const SearchRequest& r);
void cluster_search_ends();
void cluster_clear_tables();   // process 0: clear_hash runs, the others empty theirs too
void cluster_hold(bool held);  // process 0: searches stay on this process (bench)
// Any searching thread, every message_poll_nodes nodes: incoming messages, outgoing table
// entries. Never waits: a thread that finds the channel busy goes on searching.
void cluster_poll_messages();
inline void cluster_node() {
    if (cluster_active.load(std::memory_order_relaxed) && --cluster_countdown <= 0) cluster_poll_messages();
}
// Slot 0 at the search's own poll: the node count goes to process 0 (the others), the
// node counts of the others are summed (process 0).
void cluster_poll(const Searcher& s);
int64_t cluster_other_nodes();   // process 0: the other processes' nodes in this search

// The other processes search each iteration this many plies deeper than process 0, so
// that their deeper entries reach its table before it gets there (rank 1: one, rank 2:
// two, and so on by turns).
inline int cluster_depth_lead() { return cluster_rank == 0 ? 0 : 1 + (cluster_rank - 1) % 2; }

// Slot 0, an iteration of `depth` plies (the lead included) finished with this score and
// line: the others report it to process 0; process 0 notes how deep it got itself.
void cluster_iteration_done(int depth, int score, const Move* pv, int length);
// Process 0, after a search: another process's last finished iteration of this search
// when it is deeper than process 0's own (false: none), its move legal at the root (and its
// ponder move a legal reply, else 0).
bool cluster_deeper_result(ClusterResult* out);

// Implemented by the driver: the settings the others take, as commands.
void cluster_settings_text(char* text, size_t size);
#else
inline void cluster_search_begins(const Searcher&, const SearchRequest&) {}
inline void cluster_search_ends() {}
inline void cluster_clear_tables() {}
inline void cluster_hold(bool) {}
inline void cluster_node() {}
inline void cluster_poll(const Searcher&) {}
inline int64_t cluster_other_nodes() { return 0; }
inline int cluster_depth_lead() { return 0; }
inline void cluster_iteration_done(int, int, const Move*, int) {}
inline bool cluster_deeper_result(ClusterResult*) { return false; }
#endif
