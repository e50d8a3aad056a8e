// The library's entry points: loading the bitbase files and probing them from any
// number of threads. Loaded files are read-only; decoded blocks go through a shared
// cache whose slots are seqlocks, so a probe never blocks and never reads a torn block.
#include <dirent.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "knotlib/kl_core.h"
#include "knotlib/kl_file.h"
#include "knotlib/knotlib.h"

namespace kl {

namespace {

constexpr int max_tables = 512;
// With at most max_tables entries the 2048 slots stay at least three quarters empty, so the
// open-ended search for a free slot in add_table ends and lookups stay short.
constexpr int key_slots = 2048;   // open addressing over material keys

TableFile tables[max_tables];
int n_tables = 0;
int table_by_key[key_slots];      // index + 1, 0 empty
// Means something only where table_by_key is nonzero, which is why unloading leaves it as it is.
uint32_t key_of_slot[key_slots];
// Set by load_all even for load type 0, when bare kings are scored and everything else is not
// covered.
bool loaded = false;

// One decoded block. seq is even at rest and odd while a writer fills the slot, and a full write
// raises it by 2. Each word packs four values, the lowest offset in the lowest byte.
struct CacheSlot {
    std::atomic<uint32_t> seq;
    std::atomic<uint32_t> tag;      // (table + 1) << 1 | side, 0 empty
    std::atomic<uint32_t> block;
    std::atomic<uint32_t> words[block_values / 4];
};
CacheSlot* cache = nullptr;
uint32_t cache_slots = 0;

// Linear probing. An empty slot proves the key absent, because entries are never removed one by
// one, only all together in unload_all.
int find_table(uint32_t key) {
    for (uint32_t h = (key * 2654435761u) % key_slots, k = 0; k < key_slots; h = (h + 1) % key_slots, k++) {
        if (table_by_key[h] == 0) return -1;
        if (key_of_slot[h] == key) return table_by_key[h] - 1;
    }
    return -1;
}

void add_table(const TableFile& t) {
    uint32_t key = material_key(t.sig.code, t.sig.n);
    uint32_t h = (key * 2654435761u) % key_slots;
    while (table_by_key[h] != 0) h = (h + 1) % key_slots;
    tables[n_tables] = t;
    // Stores the index plus one: the first table sits at index 0 and is entered as 1, so that 0
    // can mean empty.
    table_by_key[h] = ++n_tables;
    key_of_slot[h] = key;
}

// Frees tables and cache without waiting for readers, so no probe may be running in another thread
// when a load begins.
void unload_all() {
    for (int i = 0; i < n_tables; i++) free_table(&tables[i]);
    n_tables = 0;
    std::memset(table_by_key, 0, sizeof table_by_key);
    delete[] cache;
    cache = nullptr;
    cache_slots = 0;
    loaded = false;
}

enum LoadResult { load_ok, load_missing, load_bad };

// Loads one file; a damaged one is reported here, once, and left out.
LoadResult try_load(const char* dir, const Sig& sig) {
    char path[4352];
    // A path too long for the buffer counts as a missing file, not as a damaged one.
    if (!table_path(dir, sig.name, path, sizeof path)) return load_missing;
    TableFile t;
    char why[128];
    if (read_table(path, sig, &t, why, sizeof why)) {
        add_table(t);
        return load_ok;
    }
    // read_table tells an absent file from a bad one by this exact text, so the two must change
    // together.
    if (std::strcmp(why, "missing") == 0) return load_missing;
    std::fprintf(stderr, "knotlib: %s: %s, that ending is not covered\n", path, why);
    return load_bad;
}

// Reads one stored value; false when its block is damaged.
bool read_value(int table, int side, uint64_t index, uint8_t* value) {
    const TableFile& t = tables[table];
    uint32_t block = uint32_t(index / block_values), offset = uint32_t(index % block_values);
    // Table 4 with side 1 gives 5 << 1 | 1 = 11. The added one keeps real tags off 0, so a zeroed
    // slot matches nothing.
    uint32_t tag = uint32_t(table + 1) << 1 | uint32_t(side);
    CacheSlot* slot = nullptr;
    if (cache_slots) {
        // Each block has just one slot it can live in, and a newly decoded block replaces whatever
        // was there.
        slot = &cache[(uint64_t(tag) * 0x9E3779B97F4A7C15ull ^ block * 0xC2B2AE3D27D4EB4Full) % cache_slots];
        uint32_t s1 = slot->seq.load(std::memory_order_acquire);
        // Acquire loads of what a writer stores with release: seeing any of its
        // stores means seeing its odd sequence number below, so a torn slot is a miss.
        if (!(s1 & 1) && slot->tag.load(std::memory_order_acquire) == tag &&
            slot->block.load(std::memory_order_acquire) == block) {
            // Offset 6 is in word 1, and its byte comes down with a shift of 8 * 2 = 16.
            uint32_t word = slot->words[offset >> 2].load(std::memory_order_acquire);
            // An unchanged number means no writer took the slot between the two loads. The acquire
            // loads before it keep this relaxed load from moving ahead of them.
            if (slot->seq.load(std::memory_order_relaxed) == s1) {
                *value = uint8_t(word >> (8 * (offset & 3)));
                return true;
            }
        }
    }
    alignas(4) uint8_t buf[block_values];
    int n;
    // A failed block is not cached, so a later probe tries it again and fails the same way.
    if (!read_block(t, side, block, buf, &n)) return false;
    *value = buf[offset];
    if (slot) {
        uint32_t s = slot->seq.load(std::memory_order_relaxed);
        // Only one thread can move s to s + 1. One that finds the slot busy or loses the exchange
        // skips the caching, as its value is already decoded.
        if (!(s & 1) && slot->seq.compare_exchange_strong(s, s + 1, std::memory_order_acquire)) {
            slot->tag.store(tag, std::memory_order_release);
            slot->block.store(block, std::memory_order_release);
            for (int w = 0; w < block_values / 4; w++) {
                uint32_t word = uint32_t(buf[4 * w]) | uint32_t(buf[4 * w + 1]) << 8 |
                                uint32_t(buf[4 * w + 2]) << 16 | uint32_t(buf[4 * w + 3]) << 24;
                slot->words[w].store(word, std::memory_order_release);
            }
            // Even again, and released last, so a reader that sees this number also sees all the
            // words before it.
            slot->seq.store(s + 2, std::memory_order_release);
        }
    }
    return true;
}

}  // namespace

int probe_position(const Pos& p) {
    if (!loaded || !position_is_legal(p)) return not_covered;
    if (p.n == 2) return 0;
    Oriented o;
    if (!orient(p, &o)) return not_covered;
    int t = find_table(material_key(o.sig.code, o.sig.n));
    if (t < 0) return not_covered;
    // Index and side must both come from the oriented position, since the signature and its table
    // describe that one and not p.
    int64_t index = index_of(o.sig, o.pos);
    uint8_t v;
    if (index < 0 || !read_value(t, o.pos.side, uint64_t(index), &v)) return not_covered;
    return score_of_value(v);
}

// Replaces whatever was loaded and returns the number of tables read. Types 1 and 2 load the
// 3/4-men endings, 3 and above add the 5-men files found in the directory.
int load_all(const char* dir, int cache_bytes, int load_type) {
    init_tables();
    unload_all();
    loaded = true;
    if (load_type <= 0 || !dir) return 0;
    if (cache_bytes > 0) {
        // Rounds down to whole slots. With less than one slot, or when the allocation fails,
        // probes decode their block every time.
        cache_slots = uint32_t(size_t(cache_bytes) / sizeof(CacheSlot));
        if (cache_slots) {
            cache = new (std::nothrow) CacheSlot[cache_slots]();
            if (!cache) cache_slots = 0;
        }
    }
    Sig sigs[64];
    int n = all_signatures(1, 2, sigs, 64), found = 0, missing = 0;
    for (int i = 0; i < n; i++) {
        LoadResult r = try_load(dir, sigs[i]);
        found += r == load_ok;
        missing += r == load_missing;
    }
    if (missing)
        std::fprintf(stderr, "knotlib: %d of %d 3/4-men bitbases missing in \"%s\"\n", missing, n, dir);
    if (load_type >= 3) {
        DIR* d = opendir(dir[0] ? dir : ".");
        if (d) {
            while (dirent* e = readdir(d)) {
                char name[32];
                size_t len = std::strlen(e->d_name), slen = std::strlen(file_suffix);
                // Needs at least one character before the suffix and room in name for the
                // terminating zero, so stems of up to 31 characters pass.
                if (len <= slen || len - slen >= sizeof name || std::strcmp(e->d_name + len - slen, file_suffix) != 0)
                    continue;
                std::memcpy(name, e->d_name, len - slen);
                name[len - slen] = 0;
                Sig sig;
                // Smaller endings were loaded above, so only those with three men besides the
                // kings are taken, while there is room in tables.
                if (!sig_from_name(name, &sig) || sig.n != 3 || n_tables >= max_tables) continue;
                found += try_load(dir, sig) == load_ok;
            }
            closedir(d);
        }
    }
    return found;
}

}  // namespace kl

extern "C" {

KNOTLIB_EXPORT void load_egbb_5men(char* path, int cache_size, int load_options) {
    kl::load_all(path, cache_size, load_options);
}

KNOTLIB_EXPORT int probe_egbb_5men(int player, int w_king, int b_king, int piece1, int square1, int piece2,
                                   int square2, int piece3, int square3) {
    kl::Pos p;
    p.side = player;
    p.n = 2;
    p.code[0] = 1, p.sq[0] = w_king;
    p.code[1] = 7, p.sq[1] = b_king;
    // A pair with piece code 0 is skipped wherever it stands, so gaps between pairs do no harm.
    const int pieces[3][2] = {{piece1, square1}, {piece2, square2}, {piece3, square3}};
    for (const auto& man : pieces) {
        if (man[0] == 0) continue;
        p.code[p.n] = man[0], p.sq[p.n] = man[1];
        p.n++;
    }
    return kl::probe_position(p);
}

}
