// Thread slots: slot 0 is the main thread.
#include "search/threads.h"

#include "driver/state.h"
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/searcher.h"

Processor processors[max_processors];
std::atomic<int32_t> n_processors{1};
std::atomic<int32_t> n_idle{0};
std::mutex smp_lock;
int32_t smp_depth = 4;

// The pool Searchers get their board storage from their own static initialiser.
void init_processors() {
    for (Processor& p : processors) {
        p.state = processor_dead;
        p.searcher = nullptr;
        p.pawn_cache = nullptr;
        p.eval_cache = nullptr;
    }
    init_searcher(main_board);
}

void start_main_processor() {
    set_tt_size(256);
    set_eval_cache_size(processors[0], 256);
    set_pawn_cache_size(processors[0], 256);
    n_idle = 0;
    n_processors = 1;
    main_searcher = &searcher_pool[0];
    main_searcher->in_use = 1;
    main_searcher->processor_id = 0;
    processors[0].searcher = main_searcher;
    processors[0].state = processor_go;
}
