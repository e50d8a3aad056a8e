// clear_hash: the tables are emptied at once, or, while a search runs, once it has ended
// (find_best_move runs it), so a command read by the input poll never pulls tables from
// under it.
#include "hash/tt.h"
#include "search/clear_hash.h"
#include "search/cluster.h"
#include "search/root_record.h"
#include "search/threads.h"

bool hash_clear_pending = false;

void clear_hash() {
    cluster_clear_tables();
    if (root_state.running.load()) {
        hash_clear_pending = true;
        return;
    }
    hash_clear_pending = false;
    clear_tables(n_processors.load());
}
