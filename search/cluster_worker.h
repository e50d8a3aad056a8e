// The cluster's start and end, and what the processes other than 0 wait for (the MPI
// build only; the driver's start-up and the others' loop use it).
#pragma once
#include <cstdint>
#include "search/cluster_records.h"

// Before anything else: MPI started when run by mpirun (cluster_rank, cluster_size);
// false: the engine cannot run (the reason is on standard error).
bool cluster_start(int* argc, char*** argv);
// At the end (also from exit): process 0 tells the others to end; MPI is closed.
void cluster_finish();
// Process 0: the settings of the others, sent when they changed since the last time.
void cluster_send_settings();

// Process 0: messages dropped here and by the others (as they last reported).
int64_t cluster_dropped();
// Process 0: table entries it sent, received and stored so far.
void cluster_entry_counts(int64_t* sent, int64_t* received, int64_t* stored);

// What process 0 asked of another process since the last look.
struct ClusterMail {
    bool quit = false;
    bool settings = false;
    bool clear = false;
    bool search = false;
    ClusterSettings settings_message;
    ClusterSearch search_message;
};
// The others, between searches: until something arrives (false: the cluster has ended).
bool cluster_wait_mail(ClusterMail& out);
// The others: the search of `id` has ended after `nodes` nodes (reported to process 0).
void cluster_search_done(uint32_t id, int64_t nodes);
