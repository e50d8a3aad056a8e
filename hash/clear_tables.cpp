// The transposition table and the caches of every Processor in use, emptied.
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/threads.h"

void clear_tables() {
    clear_tt();
    int n = n_processors.load();
    for (int i = 0; i < n; i++) clear_caches(processors[i]);
}
