// clear_hash: the transposition table and the caches of every Processor in use.
// While a search runs the clearing waits until it has ended (find_best_move runs
// it), so a command read by the input poll never pulls tables from under it.
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/search.h"
#include "search/threads.h"

bool hash_clear_pending = false;

void clear_hash() {
    if (search_running.load()) {
        hash_clear_pending = true;
        return;
    }
    hash_clear_pending = false;
    clear_tt();
    int n = n_processors.load();
    for (int i = 0; i < n; i++) clear_caches(processors[i]);
}
