// Thread slots (Processors): slot 0 is the main thread, slots 1 to 31 worker threads.
#pragma once
#include <atomic>
#include <cstdint>
#include "base/spin_lock.h"
#include "board/types.h"

struct Searcher;

enum ProcessorState : int {
    processor_starting = 0, processor_sleep = 1, processor_wait = 2,
    processor_go = 3, processor_dead = 4, processor_resume = 5
};

// Values that threads write while others read them at every node share no cache line
// with anything else: the line would go back and forth between the processors.
constexpr int cache_line = 64;
template <class T>
struct alignas(cache_line) OwnLine {
    T value;
};

struct alignas(cache_line) Processor {
    std::atomic<Searcher*> searcher;
    std::atomic<int32_t> state;
};

extern Processor processors[max_processors];
// The threads in use: written only by set_threads and init_processors (search/threads.cpp);
// outside search/ read through thread_count.
extern std::atomic<int32_t> n_processors;
int32_t thread_count();
extern std::atomic<int32_t>& n_idle;   // changed under smp_lock, read as a hint
extern SpinLock& smp_lock;
// Nodes of smp_depth plies or less are never split. Both dialogues offer it as an option
// (XBoard's "smp_depth", UCI's "SMP Depth") with this default and range.
// "smp_depth" may arrive while workers read it; outside search/ through the two functions.
extern std::atomic<int32_t> smp_depth;
int32_t split_depth();
void set_split_depth(int32_t depth);
constexpr int32_t smp_depth_default = 4;
constexpr int32_t smp_depth_min = 1;
constexpr int32_t smp_depth_max = 10;

// Time each slot spent waiting for work during searches, and the searches' own time
// (microseconds), summed until reset: what the thread benchmark reports as idle share.
extern std::atomic<int64_t> idle_us[max_processors];
extern std::atomic<int64_t> searching_us;
// The same waiting time by what the search was doing meanwhile: no root moves shared (the
// first root move of an iteration, or between iterations), root moves left to take, every
// root move taken (waiting for the last ones to finish).
enum IdleCause : int { idle_no_share, idle_root_moves_left, idle_root_tail, idle_causes };
extern std::atomic<int64_t> idle_cause_us[idle_causes];
void reset_idle_time();

// Every slot dead and empty, every pool Searcher with its board storage and pool Searcher 0
// in use: run once before anything else (the tests and benchmarks too), and again by
// whatever needs the start-up state back.
void init_processors();
void start_main_processor();   // start-up: slot 0 gets pool Searcher 0 and its caches
void set_slot(Searcher& s, int slot);   // s now runs on the slot, with its caches

// Starts or ends worker threads (in slot order up, in reverse order down) until n threads
// are in use, printing one line per thread; n is clipped to 1..32. Only between searches.
void set_threads(int n);
void start_thread(int slot);
void stop_thread(int slot);
