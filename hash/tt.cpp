// Transposition table: two halves (White / Black to move) of 4-entry buckets, shared
// by every search thread without locks.
//
// Each entry is two words, read and written atomically: `check` = key ^ data and `data`
// (move, score, depth, flags packed as a HashEntry would hold them). A reader recomputes
// the key from both words, so an entry torn by a concurrent writer simply fails to match:
// a miss, never undefined behaviour. Hash moves are still validated by the search before
// use. The words are plain so that clearing (no search running) is one memset.
//
// Replacement: a store for a new position takes an empty entry if the bucket has one,
// otherwise the entry with the lowest keep-value, where an entry written during the
// current search (its age equals tt_age) is worth 256 plus its depth and an older one
// only its depth. So entries of earlier searches go first, shallowest first, and deep
// entries of the current search survive shallow ones.
#include "hash/tt.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "board/mate_scores.h"
#include "hash/table_memory.h"
#include "hash/tt_share.h"

int32_t tt_age = 0;

namespace {

// 8-byte alignment spelt out: 32-bit builds align a 64-bit word to 4 only.
struct alignas(8) TtEntry {
    uint64_t check;
    uint64_t data;
};

inline uint64_t load(uint64_t& word) { return std::atomic_ref<uint64_t>(word).load(std::memory_order_relaxed); }
inline void put(uint64_t& word, uint64_t v) { std::atomic_ref<uint64_t>(word).store(v, std::memory_order_relaxed); }

struct alignas(64) TtBucket {
    TtEntry entry[4];
};
static_assert(sizeof(TtBucket) == tt_bucket_bytes, "a bucket is one cache line");
static_assert(std::atomic_ref<uint64_t>::is_always_lock_free, "entry words are read and written without locks");
static_assert(alignof(TtEntry) >= std::atomic_ref<uint64_t>::required_alignment);

constexpr uint64_t start_buckets = 256;

TtBucket start_table[2 * start_buckets];
TtBucket* table = start_table;   // [0, buckets) White to move, [buckets, 2 buckets) Black
uint64_t buckets = start_buckets;
uint64_t tt_mask = start_buckets - 1;

// data word: move bits 0-31, score 32-47, depth 48-55, flags 56-63.
inline uint64_t pack(Move move, int score, int depth, int flags) {
    return uint64_t(move) | uint64_t(uint16_t(int16_t(score))) << 32 | uint64_t(uint8_t(depth)) << 48 |
           uint64_t(uint8_t(flags)) << 56;
}
inline Move data_move(uint64_t d) { return Move(d & 0xffffffffu); }
inline int data_score(uint64_t d) { return int16_t(uint16_t(d >> 32)); }
inline int data_depth(uint64_t d) { return int(uint8_t(d >> 48)); }
inline int data_flags(uint64_t d) { return int(uint8_t(d >> 56)); }

// flags: the bound less exact in bits 0-1, the mate threat in bit 2, the search's age in 3-7.
constexpr int bound_mask = 3;
constexpr int mate_threat_flag = 4;
constexpr int age_shift = 3;
constexpr int age_mask = 31;
inline int pack_flags(int bound, int mate_threat, int age) {
    return (bound - exact) | (mate_threat ? mate_threat_flag : 0) | ((age & age_mask) << age_shift);
}
inline int flags_bound(int flags) { return (flags & bound_mask) + exact; }
inline int flags_mate_threat(int flags) { return (flags & mate_threat_flag) ? 1 : 0; }
inline int flags_age(int flags) { return flags >> age_shift; }

inline TtBucket& bucket_of(int side, uint64_t key) { return table[uint64_t(side) * buckets + (key & tt_mask)]; }

inline int clamp_depth(int depth) { return depth < 0 ? 0 : depth > 255 ? 255 : depth; }

void zero(TtBucket* t, uint64_t n) { std::memset(static_cast<void*>(t), 0, size_t(n) * sizeof(TtBucket)); }

// The entry a new position takes: the first empty one, else the shallowest, entries of an
// older search counting as shallower than any of this one.
inline TtEntry* replaced_entry(TtBucket& b) {
    TtEntry* victim = &b.entry[0];
    int lowest = 1 << 30;
    for (TtEntry& e : b.entry) {
        uint64_t d = load(e.data);
        uint64_t c = load(e.check);
        if (c == 0 && d == 0) {
            victim = &e;
            break;
        }
        int keep = data_depth(d) + (flags_age(data_flags(d)) == (tt_age & age_mask) ? 256 : 0);
        if (keep < lowest) {
            lowest = keep;
            victim = &e;
        }
    }
    return victim;
}

}  // namespace

void set_tt_age(int game_ply) { tt_age = game_ply & age_mask; }

ProbeResult tt_probe(int side, uint64_t key, int depth, int ply, int alpha, int beta, TtResult* out) {
    TtBucket& b = bucket_of(side, key);
    for (TtEntry& e : b.entry) {
        uint64_t d = load(e.data);
        if ((load(e.check) ^ d) != key) continue;
        int score = from_table_score(data_score(d), ply);
        int flags = data_flags(d);
        int bound = flags_bound(flags);
        int entry_depth = data_depth(d);
        out->move = data_move(d);
        out->depth = entry_depth;
        out->score = score;
        out->mate_threat = flags_mate_threat(flags);
        ProbeResult result;
        if (depth <= entry_depth && bound == exact) result = cutoff_exact;
        else if (depth <= entry_depth && bound == lower && score >= beta) result = cutoff_lower;
        else if (depth <= entry_depth && bound == upper && score <= alpha) result = cutoff_upper;
        else if (entry_depth < depth - 4) result = hash_hit;
        else if (bound == upper && score < beta) result = avoid_null;
        else result = hash_hit;
        out->result = result;
        return result;
    }
    out->result = no_entry;
    out->move = 0;
    return no_entry;
}

void tt_prefetch(int side, uint64_t key) { __builtin_prefetch(&bucket_of(side, key)); }

void tt_store(int side, uint64_t key, int depth, int ply, int bound, int score, Move move, int mate_threat) {
    TtBucket& b = bucket_of(side, key);
    int flags = pack_flags(bound, mate_threat, tt_age);
    depth = clamp_depth(depth);
#ifdef VORLANE_MPI
    if (depth >= tt_share_depth.load(std::memory_order_relaxed) && bound != move_only)
        tt_share_offer(side, key, pack(move, to_table_score(score, ply), depth, flags));
#endif
    for (TtEntry& e : b.entry) {
        uint64_t d = load(e.data);
        if ((load(e.check) ^ d) != key) continue;
        if (bound == move_only && move == data_move(d)) return;
        if (move == 0) move = data_move(d);
        uint64_t nd = pack(move, to_table_score(score, ply), depth, flags);
        put(e.data, nd);
        put(e.check, key ^ nd);
        return;
    }
    TtEntry* victim = replaced_entry(b);
    uint64_t nd = pack(move, to_table_score(score, ply), depth, flags);
    put(victim->data, nd);
    put(victim->check, key ^ nd);
}

bool tt_import(int side, uint64_t key, uint64_t data) {
    if (side != white && side != black) return false;
    const int flags = data_flags(data);
    const int bound = flags_bound(flags);
    const int depth = data_depth(data);
    const int stored = data_score(data);
    // What a local store could have written: a real bound, some depth, and a score that
    // the probe brings back within the search's range at any ply.
    if (bound == move_only || depth == 0) return false;
    if (stored > infinity_score || stored < -infinity_score) return false;
    const Move move = data_move(data);
    if (move != 0 && (!on_board(move_from(move)) || !on_board(move_to(move)) || move_from(move) == move_to(move)))
        return false;
    TtBucket& b = bucket_of(side, key);
    const uint64_t nd = pack(move, stored, depth, pack_flags(bound, flags_mate_threat(flags), tt_age));
    TtEntry* victim = nullptr;
    for (TtEntry& e : b.entry) {
        const uint64_t d = load(e.data);
        if ((load(e.check) ^ d) != key) continue;
        if (data_depth(d) >= depth) return false;   // ours is as deep: kept
        victim = &e;
        break;
    }
    if (!victim) victim = replaced_entry(b);
    put(victim->data, nd);
    put(victim->check, key ^ nd);
    return true;
}

bool set_tt_size(uint64_t n) {
    if (n == 0) {
        clear_tt();
        return true;
    }
    if ((n & (n - 1)) != 0 || n > (uint64_t(SIZE_MAX) / sizeof(TtBucket)) / 2) return false;
    TtBucket* fresh = static_cast<TtBucket*>(allocate_table(size_t(2 * n) * sizeof(TtBucket), alignof(TtBucket)));
    if (!fresh) return false;
    TtBucket* old = table;
    table = fresh;
    buckets = n;
    tt_mask = n - 1;
    if (old != start_table) std::free(old);
    return true;
}

void clear_tt() { zero(table, 2 * buckets); }

uint64_t tt_buckets() { return buckets; }

uint64_t tt_bytes() { return 2 * buckets * tt_bucket_bytes; }

// Buckets per table half for N megabytes: the smallest power of two at least half
// the byte count, in 64-byte buckets. In 64 bits, so 2048 MB and more do not wrap.
uint64_t tt_buckets_for_mb(int64_t mb) {
    uint64_t half = mb > 0 ? (uint64_t(mb) << 20) / 2 : 0;
    uint64_t d = 1;
    while (d < half) d <<= 1;
    return d / tt_bucket_bytes;
}

// Entries of the current search among the first thousand or so, in permille.
int tt_hashfull() {
    const uint64_t n = buckets < 250 ? buckets : 250;
    int used = 0;
    for (uint64_t b = 0; b < n; b++)
        for (TtEntry& e : table[b].entry) {
            const uint64_t d = load(e.data);
            if (d != 0 && flags_age(data_flags(d)) == (tt_age & age_mask)) used++;
        }
    return int(used * 1000 / (4 * n));
}
