// Split points and the worker loop. Until the parallel search exists no node is ever
// split and only slot 0 (the main thread, called from the root search) runs here.
#include "search/split.h"

#include "search/search.h"
#include "search/threads.h"

int check_split(Searcher&) { return 0; }

int next_split_move(Searcher&) { return 0; }

void signal_cutoff(Searcher&) {}

void worker_loop(int slot) {
    Processor& p = processors[slot];
    Searcher* s = p.searcher.load();
    if (!s || p.state.load() != processor_go) return;
    s->split_ply = s->ply;
    search_node(*s, false);
}
