// Transposition table shared by all search threads.
#pragma once
#include <cstdint>
#include "board/types.h"

struct TtResult {
    int result;        // 0 none, 1 avoid_null, 2 hash_hit, 3/4/5 cutoff exact/upper/lower
    Move move;
    int depth;
    int score;         // converted to the probing ply
    int mate_threat;
};

extern int32_t tt_age;

int tt_probe(int side, uint64_t key, int depth, int ply, int alpha, int beta, TtResult* out);
void tt_prefetch(int side, uint64_t key);   // start loading the bucket a probe will read
void tt_store(int side, uint64_t key, int depth, int ply, int bound, int score, Move move, int mate_threat);
bool set_tt_size(uint64_t buckets);   // per half, a power of two; 0 keeps the length (and clears);
                                      // false: not allocatable, the old table is kept
uint64_t tt_buckets();                // buckets per half now
void clear_tt();
void clear_hash();                    // table and every Processor's caches; waits for a search
extern bool hash_clear_pending;       // a clear_hash arrived during the search that runs now
