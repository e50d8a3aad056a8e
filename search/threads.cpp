// Thread slots: slot 0 is the main thread; worker threads are started and ended here.
#include "search/threads.h"

#include <pthread.h>
#include <thread>

#include "base/io.h"
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/searcher.h"
#include "search/split.h"

Processor processors[max_processors];
std::atomic<int32_t> n_processors{1};

int32_t thread_count() { return n_processors.load(); }
namespace {
OwnLine<std::atomic<int32_t>> idle_line{{0}};
OwnLine<SpinLock> lock_line;
}  // namespace
std::atomic<int32_t>& n_idle = idle_line.value;
SpinLock& smp_lock = lock_line.value;
std::atomic<int32_t> smp_depth{smp_depth_default};

int32_t split_depth() { return smp_depth.load(); }
void set_split_depth(int32_t depth) { smp_depth = depth; }
std::atomic<int64_t> idle_us[max_processors];
std::atomic<int64_t> searching_us{0};
std::atomic<int64_t> idle_cause_us[idle_causes];

void reset_idle_time() {
    for (auto& t : idle_us) t.store(0);
    for (auto& t : idle_cause_us) t.store(0);
    searching_us.store(0);
}

void init_processors() {
    for (Processor& p : processors) {
        p.state.store(processor_dead, std::memory_order_relaxed);
        p.searcher.store(nullptr, std::memory_order_relaxed);
    }
    for (Searcher& s : searcher_pool) init_searcher(s);
    searcher_pool[0].in_use = 1;
}

void set_slot(Searcher& s, int slot) {
    s.processor_id = slot;
    s.caches = &slot_caches[slot];
}

void start_main_processor() {
    set_tt_size(256);
    set_eval_cache_size(0, 256);
    set_pawn_cache_size(0, 256);
    n_idle = 0;
    n_processors = 1;
    main_searcher->in_use = 1;
    set_slot(*main_searcher, 0);
    processors[0].searcher = main_searcher;
    processors[0].state = processor_go;
}

namespace {

struct StartUp {
    StartUp() { init_processors(); }
} start_up;

// Set while a thread runs worker_loop on the slot, so that a slot is started again only
// after the thread that ended on it has left the loop.
std::atomic<bool> thread_running[max_processors];

void* thread_body(void* arg) {
    const int slot = int(reinterpret_cast<intptr_t>(arg));
    worker_loop(slot);
    thread_running[slot].store(false);
    return nullptr;
}

}  // namespace

// A slot whose caches cannot be had still searches: the evaluation runs without them.
void start_thread(int slot) {
    Processor& p = processors[slot];
    while (thread_running[slot].load()) std::this_thread::yield();
    p.searcher = nullptr;
    p.state = processor_starting;
    thread_running[slot].store(true);
    set_eval_cache_size(slot, 0);
    set_pawn_cache_size(slot, 0);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &attr, thread_body, reinterpret_cast<void*>(intptr_t(slot))) != 0) {
        pthread_attr_destroy(&attr);
        free_caches(slot);
        p.state = processor_dead;
        thread_running[slot].store(false);
        return;
    }
    pthread_attr_destroy(&attr);
    while (p.state.load() == processor_starting) std::this_thread::yield();
}

// The dead state wakes the thread from its sleep and it ends; its caches go once it has
// left the loop.
void stop_thread(int slot) {
    Processor& p = processors[slot];
    p.searcher = nullptr;
    {
        std::lock_guard<SpinLock> guard(smp_lock);
        p.state = processor_dead;
        p.state.notify_one();
    }
    while (thread_running[slot].load()) std::this_thread::yield();
    free_caches(slot);
}

void set_threads(int n) {
    if (n < 1) n = 1;
    if (n > max_processors) n = max_processors;
    for (int slot = 1; slot < max_processors && n_processors.load() < n; slot++) {
        if (processors[slot].state.load() != processor_dead) continue;
        start_thread(slot);
        if (processors[slot].state.load() == processor_dead) {
            print_std("Error (thread not started): %d\n", slot);
            break;
        }
        n_processors++;
        print_std("+ Thread %d started.\n", slot);
    }
    for (int slot = max_processors - 1; slot >= 1 && n_processors.load() > n; slot--) {
        if (processors[slot].state.load() == processor_dead) continue;
        stop_thread(slot);
        n_processors--;
        print_std("- Thread %d terminated.\n", slot);
    }
}
