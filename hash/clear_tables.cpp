// The transposition table and the caches of the slots in use, emptied.
#include "hash/caches.h"
#include "hash/tt.h"

void clear_tables(int slots) {
    clear_tt();
    for (int i = 0; i < slots; i++) clear_caches(i);
}
