// Thread slots (Processors): slot 0 is the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

struct Searcher;
struct EvalCacheEntry;
struct PawnCacheEntry;

enum ProcessorState : int {
    processor_starting = 0, processor_sleep = 1, processor_wait = 2,
    processor_go = 3, processor_dead = 4, processor_resume = 5
};

struct Processor {
    std::atomic<Searcher*> searcher;
    std::atomic<int32_t> state;
    PawnCacheEntry* pawn_cache;
    EvalCacheEntry* eval_cache;
};

constexpr int max_processors = 32;
extern Processor processors[max_processors];
extern std::atomic<int32_t> n_processors;
extern std::atomic<int32_t> n_idle;
extern std::mutex smp_lock;
extern int32_t smp_depth;

void init_processors();
void start_main_processor();   // start-up: slot 0 gets pool Searcher 0 and its caches
