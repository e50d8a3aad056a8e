// The outgoing ring of table entries for the cluster: writers claim a slot with one
// fetch_add; each slot carries a check word, so a slot torn by a concurrent writer is
// recognised and skipped by the taker.
#include "hash/tt_share.h"

std::atomic<int32_t> tt_share_depth{tt_share_off};

namespace {

constexpr uint64_t ring_size = 4096;
constexpr uint64_t side_mix[2] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full};

struct Slot {
    std::atomic<uint64_t> key{0}, data{0}, check{0};
};

Slot ring[ring_size];
std::atomic<uint64_t> head{0};
uint64_t tail = 0;   // the taker's only

}  // namespace

void tt_share_offer(int side, uint64_t key, uint64_t data) {
    Slot& s = ring[head.fetch_add(1, std::memory_order_relaxed) & (ring_size - 1)];
    s.check.store(0, std::memory_order_relaxed);
    s.key.store(key, std::memory_order_relaxed);
    s.data.store(data, std::memory_order_relaxed);
    s.check.store(key ^ data ^ side_mix[side & 1], std::memory_order_release);
}

int tt_share_take(int* sides, uint64_t* keys, uint64_t* datas, int max) {
    const uint64_t h = head.load(std::memory_order_acquire);
    if (h - tail > ring_size) tail = h - ring_size;
    int n = 0;
    while (tail != h && n < max) {
        Slot& s = ring[tail++ & (ring_size - 1)];
        const uint64_t c = s.check.load(std::memory_order_acquire);
        const uint64_t k = s.key.load(std::memory_order_relaxed);
        const uint64_t d = s.data.load(std::memory_order_relaxed);
        for (int side = 0; side < 2; side++)
            if (c != 0 && (k ^ d ^ side_mix[side]) == c) {
                sides[n] = side;
                keys[n] = k;
                datas[n] = d;
                n++;
                break;
            }
    }
    return n;
}

void tt_share_reset() { tail = head.load(); }
