// Thread slots: slot 0 is the main thread.
#include "search/threads.h"

#include "driver/state.h"
#include "search/searcher.h"

Processor processors[max_processors];
std::atomic<int32_t> n_processors{1};
std::atomic<int32_t> n_idle{0};
std::mutex smp_lock;
int32_t smp_depth = 4;

void init_processors() {
    for (Processor& p : processors) {
        p.state = processor_dead;
        p.searcher = nullptr;
        p.pawn_cache = nullptr;
        p.eval_cache = nullptr;
    }
}

void start_main_processor() {
    n_idle = 0;
    n_processors = 1;
    processors[0].state = processor_go;
}
