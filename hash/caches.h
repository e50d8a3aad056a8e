// Per-slot evaluation and pawn caches.
#pragma once
#include <cstdint>
#include "board/pawn_info.h"
#include "board/types.h"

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

// One thread slot's tables and the lengths they were allocated with, so that an index
// never runs past its table. A Searcher points at its slot's record.
struct SlotCaches {
    EvalCacheEntry* eval;
    PawnCacheEntry* pawn;
    uint64_t eval_length;
    uint64_t pawn_length;
};
extern SlotCaches slot_caches[max_processors];   // by thread slot
extern uint64_t eval_cache_length;   // entries, a power of two
extern uint64_t pawn_cache_length;   // entries

uint64_t table_bytes(int megabytes);   // a cache's bytes for N megabytes: a power of two
bool set_eval_cache_size(int slot, uint64_t entries);   // 0 keeps the length; false: old kept
bool set_pawn_cache_size(int slot, uint64_t entries);
void free_caches(int slot);
void clear_caches(int slot);

// Slots 0 to slots - 1 (those in use) at once: either all get the new length or none changes.
bool set_eval_cache_sizes(int slots, uint64_t entries);
bool set_pawn_cache_sizes(int slots, uint64_t entries);

inline uint64_t eval_cache_index(const SlotCaches& c, uint64_t key) { return key & (c.eval_length - 1); }

// A power-of-two length takes the low bits of the key (256 gives key & 255); any other
// length scales the key's high bits onto the table.
inline uint64_t pawn_cache_index(const SlotCaches& c, uint64_t key) {
    uint64_t length = c.pawn_length;
    if ((length & (length - 1)) == 0) return key & (length - 1);
#ifdef __SIZEOF_INT128__
    return uint64_t((unsigned __int128)key * length >> 64);
#else
    return ((key >> 32) * length) >> 32;   // 32-bit builds: lengths stay below 2^32
#endif
}
