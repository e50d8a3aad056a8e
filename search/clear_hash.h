// clear_hash: the tables emptied at once, or once the running search has ended.
#pragma once

void clear_hash();
extern bool hash_clear_pending;   // a clear_hash arrived during the search that runs now
