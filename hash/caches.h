// Per-Processor evaluation and pawn caches.
#pragma once
#include <cstdint>
#include "eval/pawn_info.h"

struct EvalCacheEntry {
    uint64_t key;
    int16_t score;       // White's view
    int16_t lazy_score;  // White's view
    uint16_t eval_flags;
    uint16_t unused;
};

struct PawnCacheEntry {
    uint64_t key;
    PawnInfo info;
    int16_t pawn_mid;
    int16_t pawn_end;
};

struct Processor;
extern uint64_t eval_cache_length;   // entries, a power of two
extern uint64_t pawn_cache_length;   // entries

bool set_eval_cache_size(Processor& p, uint64_t entries);   // 0 keeps the length; false: old kept
bool set_pawn_cache_size(Processor& p, uint64_t entries);
void free_caches(Processor& p);
void clear_caches(Processor& p);
