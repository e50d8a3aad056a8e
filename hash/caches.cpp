// Evaluation and pawn caches: one pair per thread slot, all of the current lengths.
#include "hash/caches.h"

#include <cstdlib>
#include <cstring>

#include "hash/table_memory.h"

// Both lengths start at 0, so asking for 0 entries fails until a nonzero size has been set.
// Lookups use the length in each slot's record, not these.
uint64_t eval_cache_length = 0;
uint64_t pawn_cache_length = 0;
SlotCaches slot_caches[max_processors] = {};

static_assert(sizeof(EvalCacheEntry) == 16, "eht prints X 16");
static_assert(sizeof(PawnCacheEntry) == 24, "pht prints X 24");

namespace {

template <typename Entry>
Entry* allocate(uint64_t entries) {
    // Dividing first keeps the byte count below from wrapping to a small allocation.
    if (entries == 0 || entries > SIZE_MAX / sizeof(Entry)) return nullptr;
    return static_cast<Entry*>(allocate_table(size_t(entries) * sizeof(Entry), alignof(Entry)));
}

// Each step drops the lowest set bit until one is left: 12 (1100) becomes 8. 0 stays 0, which
// later means "keep the length".
uint64_t floor_power_of_two(uint64_t n) {
    while (n & (n - 1)) n &= n - 1;
    return n;
}

// Replaces the tables of slots [first, last) with new ones of `entries`, or changes nothing.
template <typename Entry>
bool replace_tables(Entry* SlotCaches::*table, uint64_t SlotCaches::*slot_length, uint64_t& length, int first,
                    int last, uint64_t entries) {
    if (entries == 0) entries = length;
    if (entries == 0) return false;
    Entry* fresh[max_processors] = {};
    // Every new table is obtained before an old one is freed, so a failure can still back out;
    // both sets briefly occupy memory together.
    for (int i = first; i < last; ++i) {
        fresh[i] = allocate<Entry>(entries);
        if (!fresh[i]) {
            for (int j = first; j < i; ++j) std::free(fresh[j]);
            return false;
        }
    }
    for (int i = first; i < last; ++i) {
        std::free(slot_caches[i].*table);
        slot_caches[i].*table = fresh[i];
        slot_caches[i].*slot_length = entries;
    }
    // Set even when only one slot was replaced; the other slots keep their tables and their own
    // recorded lengths.
    length = entries;
    return true;
}

int clipped(int slots) { return slots < 1 ? 1 : slots > max_processors ? max_processors : slots; }

}  // namespace

// The slot is not clipped here, so it must lie in 0 to max_processors - 1.
bool set_eval_cache_size(int slot, uint64_t entries) {
    return replace_tables(&SlotCaches::eval, &SlotCaches::eval_length, eval_cache_length, slot, slot + 1,
                          floor_power_of_two(entries));
}

bool set_pawn_cache_size(int slot, uint64_t entries) {
    return replace_tables(&SlotCaches::pawn, &SlotCaches::pawn_length, pawn_cache_length, slot, slot + 1, entries);
}

bool set_eval_cache_sizes(int slots, uint64_t entries) {
    return replace_tables(&SlotCaches::eval, &SlotCaches::eval_length, eval_cache_length, 0, clipped(slots),
                          floor_power_of_two(entries));
}

bool set_pawn_cache_sizes(int slots, uint64_t entries) {
    return replace_tables(&SlotCaches::pawn, &SlotCaches::pawn_length, pawn_cache_length, 0, clipped(slots),
                          entries);
}

void free_caches(int slot) {
    SlotCaches& c = slot_caches[slot];
    std::free(c.eval);
    std::free(c.pawn);
    // Nulling the pointers makes a second free or a clear harmless, but the slot needs new tables
    // before any lookup.
    c = {};
}

void clear_caches(int slot) {
    const SlotCaches& c = slot_caches[slot];
    if (c.eval) std::memset(c.eval, 0, size_t(c.eval_length) * sizeof(EvalCacheEntry));
    if (c.pawn) std::memset(c.pawn, 0, size_t(c.pawn_length) * sizeof(PawnCacheEntry));
}

// Bytes of N megabytes rounded up to a power of two (at least 1), in 64 bits.
uint64_t table_bytes(int megabytes) {
    // Widened before the shift, so 4096 MB gives 2^32 instead of overflowing an int.
    uint64_t bytes = uint64_t(megabytes) << 20;
    uint64_t d = 1;
    while (d < bytes) d <<= 1;
    return d;
}
