// Transposition table shared by all search threads.
#pragma once
#include <cstdint>
#include "board/types.h"

// The bound of a stored score.
enum BoundCode : int { exact = 3, upper = 4, lower = 5, move_only = 6 };
// What a probe found: no entry; an entry that says a null move would fail (an upper bound
// below beta); an entry for its move only; or an entry that settles the node, with the
// bound of its score.
enum ProbeResult : int32_t {
    no_entry = 0, avoid_null = 1, hash_hit = 2, cutoff_exact = exact, cutoff_upper = upper, cutoff_lower = lower
};
inline bool probe_cuts_off(ProbeResult r) { return r >= cutoff_exact; }
inline ProbeResult cutoff_with(int bound) { return ProbeResult(bound); }   // bound: exact, upper or lower

struct TtResult {
    ProbeResult result;
    Move move;
    int depth;
    int score;         // converted to the probing ply
    int mate_threat;
};

extern int32_t tt_age;   // written only by set_tt_age
void set_tt_age(int game_ply);   // a search starts at this game ply

ProbeResult tt_probe(int side, uint64_t key, int depth, int ply, int alpha, int beta, TtResult* out);
void tt_prefetch(int side, uint64_t key);   // start loading the bucket a probe will read
void tt_store(int side, uint64_t key, int depth, int ply, int bound, int score, Move move, int mate_threat);
bool set_tt_size(uint64_t buckets);   // per half, a power of two; 0 keeps the length (and clears);
                                      // false: not allocatable, the old table is kept
uint64_t tt_buckets();                // buckets per half now
constexpr int tt_bucket_bytes = 64;   // four entries, one cache line
uint64_t tt_bytes();                  // the whole table now, both halves
uint64_t tt_buckets_for_mb(int64_t mb);   // buckets per half for a table of mb megabytes
int tt_hashfull();                    // permille of the table written by the current search
void clear_tt();
void clear_tables(int slots);         // the table and the caches of slots 0 to slots - 1 (no search running)
