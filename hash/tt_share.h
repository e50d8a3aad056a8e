// Table entries on their way to other processes (the cluster build), and entries that
// came from them. Lossy by design: a slot overwritten before it was sent is simply lost.
#pragma once
#include <atomic>
#include <cstdint>

// Stores of at least this depth (plies) are offered; 256 (no store is that deep): none.
extern std::atomic<int32_t> tt_share_depth;
constexpr int32_t tt_share_off = 256;

void tt_share_offer(int side, uint64_t key, uint64_t data);   // any search thread, no lock
// Up to max entries offered since the last take (the newest when more were offered than
// the ring holds); one taker at a time.
int tt_share_take(int* sides, uint64_t* keys, uint64_t* datas, int max);
void tt_share_reset();   // no taker running: forget what was offered

// An entry from another process, checked as a local one would be: a bound and a depth it
// can hold, a score within the table's range; stored at this process's age unless the
// table holds the same position at least as deep. False: dropped.
bool tt_import(int side, uint64_t key, uint64_t data);
