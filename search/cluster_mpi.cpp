// The cluster's transport over MPI (built only with VORLANE_MPI). Every MPI call is made
// under one mutex (MPI_THREAD_SERIALIZED); a searching thread only ever tries it, so a
// thread never waits for the channel. Sends are non-blocking, from buffers that stay put
// until the send has completed.
#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "base/io.h"
#include "hash/tt_share.h"
#include "search/cluster.h"
#include "search/cluster_records.h"
#include "search/cluster_worker.h"
#include "search/request.h"
#include "search/stop.h"

int32_t cluster_rank = 0;
int32_t cluster_size = 1;
std::atomic<bool> cluster_active{false};
thread_local int32_t cluster_countdown = 0;

namespace {

constexpr int tag = 35;
constexpr int max_cluster = 64;
constexpr int report_interval_ms = 50;
constexpr int batch_interval_ms = 2;
constexpr int messages_per_poll = 8;

std::mutex mpi_lock;
bool mpi_started = false;
bool finished = false;
bool held = false;
pid_t parent = 0;
int32_t parent_checked = 0;

// A control message and its sends to every other process.
struct ControlSlot {
    alignas(8) unsigned char bytes[sizeof(ClusterSearch)];
    MPI_Request requests[max_cluster];
    int pending = 0;
};
constexpr int control_slots = 8;
ControlSlot control[control_slots];
int next_control = 0;

// Table entries: one batch being filled, one on its way.
ClusterEntries batches[2];
MPI_Request batch_requests[max_cluster];
int batch_pending = 0;
int filling = 0;
int32_t last_batch_time = 0;

ClusterReport report;
MPI_Request report_request = MPI_REQUEST_NULL;
int32_t last_report_time = 0;

alignas(8) unsigned char incoming[cluster_max_message + 64];

// Process 0: the search whose node counts are summed, and the others' last reports.
uint32_t search_id = 0;
std::atomic<uint32_t> current_id{0};
std::atomic<uint32_t> report_id[max_cluster];
std::atomic<int64_t> report_nodes[max_cluster];
char sent_settings[cluster_settings_size];

// This process's nodes in the running search, all threads: counted at each look at the
// messages (the searcher's own count takes the helpers' nodes in only as they finish).
std::atomic<int64_t> polled_nodes{0};
thread_local int32_t poll_span = 0;

// Slot 0's last finished iteration, read by whichever thread reports: a sequence lock
// with one writer (odd while it writes).
std::atomic<uint32_t> result_seq{0};
std::atomic<int32_t> result_depth{0}, result_score{0};
std::atomic<uint32_t> result_move{0}, result_ponder{0};
uint32_t reported_seq = 0;   // under mpi_lock: the last one read
ClusterResult last_result;   // under mpi_lock

// Process 0: the running search's request as sent (its root position checks the others'
// moves), how deep it got itself, and the others' last results.
ClusterSearch sent_request;
std::atomic<int32_t> own_depth{0};
ClusterResult others_result[max_cluster];   // under mpi_lock
uint32_t others_result_id[max_cluster];

std::atomic<int64_t> dropped{0};   // messages of a wrong kind, size or direction
int64_t entries_sent = 0, entries_received = 0, entries_stored = 0;   // under mpi_lock
int64_t others_dropped[max_cluster];

// The others: what process 0 asked for (under mpi_lock).
ClusterMail mail;
uint32_t running_id = 0;     // the search this process runs now (0 none)
uint32_t stopped_id = 0;     // the last search process 0 ended

[[noreturn]] void lost(const char* what, int code) {
    char text[MPI_MAX_ERROR_STRING];
    int length = 0;
    MPI_Error_string(code, text, &length);
    std::fprintf(stderr, "cluster: process %d: %s failed (%s): ending the engine\n", cluster_rank, what, text);
    MPI_Abort(MPI_COMM_WORLD, 1);
    std::_Exit(1);
}

void check(int code, const char* what) {
    if (code != MPI_SUCCESS) lost(what, code);
}

// The parent (mpirun or its daemon) gone: nobody will end this process but itself.
void check_parent() {
    const int32_t now = get_time();
    if (clock_diff(now, parent_checked) < 500) return;
    parent_checked = now;
    if (getppid() != parent) {
        std::fprintf(stderr, "cluster: process %d: mpirun has gone, ending\n", cluster_rank);
        std::_Exit(1);
    }
}

bool all_done(MPI_Request* requests, int n) {
    if (n == 0) return true;
    int flag = 0;
    check(MPI_Testall(n, requests, &flag, MPI_STATUSES_IGNORE), "a send");
    return flag != 0;
}

// Under mpi_lock: a control message of `size` bytes to every other process.
void send_control(const void* bytes, size_t size) {
    ControlSlot* slot = nullptr;
    for (int i = 0; i < control_slots && !slot; i++) {
        ControlSlot& c = control[(next_control + i) % control_slots];
        if (all_done(c.requests, c.pending)) slot = &c;
    }
    if (!slot) {
        slot = &control[next_control];
        check(MPI_Waitall(slot->pending, slot->requests, MPI_STATUSES_IGNORE), "a send");
    }
    next_control = int(slot - control + 1) % control_slots;
    std::memcpy(slot->bytes, bytes, size);
    slot->pending = 0;
    for (int r = 1; r < cluster_size; r++)
        check(MPI_Isend(slot->bytes, int(size), MPI_BYTE, r, tag, MPI_COMM_WORLD, &slot->requests[slot->pending++]),
              "a send");
}

void send_header(uint32_t kind, uint32_t id) {
    ClusterHeader h{cluster_magic, kind, id, 0};
    send_control(&h, sizeof h);
}

// Under mpi_lock: the entries offered since the last batch go out once the previous batch
// has arrived, at most one batch every batch_interval_ms unless it is full.
void send_entries() {
    if (batch_pending > 0 && !all_done(batch_requests, batch_pending)) return;
    batch_pending = 0;
    ClusterEntries& b = batches[filling];
    int sides[cluster_batch];
    uint64_t keys[cluster_batch], datas[cluster_batch];
    const int room = cluster_batch - int(b.h.count);
    const int n = tt_share_take(sides, keys, datas, room);
    for (int i = 0; i < n; i++) b.e[b.h.count++] = {keys[i], datas[i], uint32_t(sides[i]), 0};
    if (b.h.count == 0) return;
    const int32_t now = get_time();
    if (b.h.count < uint32_t(cluster_batch) && clock_diff(now, last_batch_time) < batch_interval_ms) return;
    last_batch_time = now;
    b.h.magic = cluster_magic;
    b.h.kind = msg_entries;
    b.h.search_id = 0;
    const int size = int(entries_size(b.h.count));
    entries_sent += b.h.count;
    for (int r = 0; r < cluster_size; r++) {
        if (r == cluster_rank) continue;
        check(MPI_Isend(&b, size, MPI_BYTE, r, tag, MPI_COMM_WORLD, &batch_requests[batch_pending++]), "a send");
    }
    filling ^= 1;
    batches[filling].h.count = 0;
}

// Under mpi_lock, on the other processes: a control message from process 0.
void take_control(uint32_t kind, const void* bytes) {
    ClusterHeader h;
    std::memcpy(&h, bytes, sizeof h);
    switch (kind) {
        case msg_settings:
            std::memcpy(&mail.settings_message, bytes, sizeof mail.settings_message);
            mail.settings_message.text[cluster_settings_size - 1] = 0;
            mail.settings = true;
            break;
        case msg_search:
            std::memcpy(&mail.search_message, bytes, sizeof mail.search_message);
            mail.search = true;
            break;
        case msg_stop:
            if (h.search_id > stopped_id) stopped_id = h.search_id;
            if (mail.search && mail.search_message.h.search_id <= stopped_id) mail.search = false;
            break;
        case msg_clear: mail.clear = true; break;
        case msg_quit: mail.quit = true; break;
        default: break;
    }
}

void take_report(int source, const void* bytes) {
    ClusterReport r;
    std::memcpy(&r, bytes, sizeof r);
    report_id[source].store(r.h.search_id, std::memory_order_relaxed);
    report_nodes[source].store(r.nodes, std::memory_order_relaxed);
    others_dropped[source] = r.dropped;
    if (r.depth > 0 && r.depth <= max_ply) {
        others_result[source] = {r.depth, r.score, r.move, r.ponder};
        others_result_id[source] = r.h.search_id;
    }
}

void take_entries(const void* bytes) {
    const ClusterEntries* b = static_cast<const ClusterEntries*>(bytes);
    for (uint32_t i = 0; i < b->h.count; i++) {
        ClusterEntry e;
        std::memcpy(&e, &b->e[i], sizeof e);
        entries_received++;
        if (e.side > 1) continue;
        if (tt_import(int(e.side), e.key, e.data)) entries_stored++;
    }
}

// Under mpi_lock: up to `limit` waiting messages received and carried out; what is not
// ours by size, kind or direction is dropped and counted.
void receive(int limit) {
    for (int i = 0; i < limit; i++) {
        int flag = 0;
        MPI_Status status;
        check(MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status), "a probe");
        if (!flag) return;
        int count = 0;
        MPI_Get_count(&status, MPI_BYTE, &count);
        const int source = status.MPI_SOURCE;
        // A message too long for the buffer is received cut short (the rest is dropped).
        const int room = int(sizeof incoming);
        MPI_Status got;
        const int code = MPI_Recv(incoming, room, MPI_BYTE, source, status.MPI_TAG, MPI_COMM_WORLD, &got);
        if (code != MPI_SUCCESS && !(count > room || count == MPI_UNDEFINED)) lost("a receive", code);
        const uint32_t kind = status.MPI_TAG == tag && count >= 0 && count <= room && source >= 0 &&
                                      source < cluster_size
                                  ? check_message(incoming, size_t(count), source, cluster_rank)
                                  : 0;
        if (kind == 0) {
            dropped.fetch_add(1, std::memory_order_relaxed);
        } else if (kind == msg_entries) {
            take_entries(incoming);
        } else if (kind == msg_report) {
            take_report(source, incoming);
        } else {
            take_control(kind, incoming);
        }
    }
}

// Under mpi_lock, on the other processes: process 0 wants the running search to end.
bool stop_wanted() {
    return running_id != 0 && (stopped_id >= running_id || mail.quit || mail.search || mail.settings || mail.clear);
}

// Under mpi_lock: slot 0's newest finished iteration into last_result, unless it is
// being written just now (then the next look takes it).
void read_result() {
    const uint32_t seq = result_seq.load(std::memory_order_acquire);
    if (seq == reported_seq || (seq & 1)) return;
    const ClusterResult r{result_depth.load(std::memory_order_relaxed), result_score.load(std::memory_order_relaxed),
                          result_move.load(std::memory_order_relaxed), result_ponder.load(std::memory_order_relaxed)};
    std::atomic_thread_fence(std::memory_order_acquire);
    if (result_seq.load(std::memory_order_relaxed) != seq) return;
    reported_seq = seq;
    last_result = r;
}

bool result_waiting() {
    const uint32_t seq = result_seq.load(std::memory_order_acquire);
    return seq != reported_seq && !(seq & 1);
}

void send_report(uint32_t id, int64_t nodes) {
    if (report_request != MPI_REQUEST_NULL) {
        int flag = 0;
        check(MPI_Test(&report_request, &flag, MPI_STATUS_IGNORE), "a send");
        if (!flag) return;
    }
    read_result();
    report = {{cluster_magic, msg_report, id, 0}, nodes, dropped.load(), last_result.depth, last_result.score,
              last_result.move, last_result.ponder};
    check(MPI_Isend(&report, sizeof report, MPI_BYTE, 0, tag, MPI_COMM_WORLD, &report_request), "a send");
}

void set_active() { cluster_active = cluster_size > 1 && !held && !finished; }

}  // namespace

bool cluster_start(int* argc, char*** argv) {
    // Started without mpirun: the ordinary engine, MPI never touched.
    if (!std::getenv("OMPI_COMM_WORLD_SIZE") && !std::getenv("PMIX_RANK") && !std::getenv("PMI_RANK")) return true;
    int provided = 0;
    if (MPI_Init_thread(argc, argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) {
        std::fprintf(stderr, "cluster: MPI could not start\n");
        return false;
    }
    mpi_started = true;
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    MPI_Comm_rank(MPI_COMM_WORLD, &cluster_rank);
    MPI_Comm_size(MPI_COMM_WORLD, &cluster_size);
    if (provided < MPI_THREAD_SERIALIZED) {
        if (cluster_rank == 0) std::fprintf(stderr, "cluster: this MPI cannot serve several threads\n");
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
    if (cluster_size > max_cluster) {
        if (cluster_rank == 0)
            std::fprintf(stderr, "cluster: %d processes asked for, at most %d: start it with mpirun -np 1 to %d\n",
                         cluster_size, max_cluster, max_cluster);
        MPI_Finalize();
        return false;
    }
    parent = getppid();
    // The clock is any 32-bit value: every interval counts from now, not from 0.
    parent_checked = last_batch_time = last_report_time = get_time();
    batches[0].h.count = batches[1].h.count = 0;
    set_active();
    std::atexit(cluster_finish);
    return true;
}

void cluster_finish() {
    static std::atomic<bool> once{false};
    if (!mpi_started || once.exchange(true)) return;
    mpi_lock.lock();   // held from now on: no thread reaches MPI after MPI_Finalize
    finished = true;
    set_active();
    if (cluster_rank == 0 && cluster_size > 1) send_header(msg_quit, 0);
    for (ControlSlot& c : control) MPI_Waitall(c.pending, c.requests, MPI_STATUSES_IGNORE);
    if (batch_pending) MPI_Waitall(batch_pending, batch_requests, MPI_STATUSES_IGNORE);
    if (report_request != MPI_REQUEST_NULL) MPI_Wait(&report_request, MPI_STATUS_IGNORE);
    int64_t lost_messages = dropped.load();
    for (int r = 1; r < cluster_size; r++) lost_messages += others_dropped[r];
    if (cluster_rank == 0 && lost_messages > 0)
        std::fprintf(stderr, "cluster: %lld messages dropped (wrong kind, size or sender)\n", (long long)lost_messages);
    MPI_Finalize();
}

void cluster_entry_counts(int64_t* sent, int64_t* received, int64_t* stored) {
    std::lock_guard<std::mutex> guard(mpi_lock);
    *sent = entries_sent;
    *received = entries_received;
    *stored = entries_stored;
}

int64_t cluster_dropped() {
    std::lock_guard<std::mutex> guard(mpi_lock);
    if (finished) return dropped.load();
    receive(1 << 20);   // between searches nothing else reads the messages
    int64_t n = dropped.load();
    for (int r = 1; r < cluster_size; r++) n += others_dropped[r];
    return n;
}

void cluster_hold(bool h) {
    std::lock_guard<std::mutex> guard(mpi_lock);
    held = h;
    set_active();
}

void cluster_send_settings() {
    if (cluster_rank != 0 || cluster_size < 2) return;
    ClusterSettings s;
    std::memset(&s, 0, sizeof s);
    s.h = {cluster_magic, msg_settings, 0, 0};
    cluster_settings_text(s.text, sizeof s.text);
    std::lock_guard<std::mutex> guard(mpi_lock);
    if (finished || std::strcmp(s.text, sent_settings) == 0) return;
    std::memcpy(sent_settings, s.text, sizeof sent_settings);
    send_control(&s, sizeof s);
}

void cluster_search_begins(const Searcher& s, const SearchRequest& r) {
    if (!cluster_active.load()) return;
    cluster_countdown = message_poll_nodes.load();
    if (cluster_rank == 0) cluster_send_settings();
    std::lock_guard<std::mutex> guard(mpi_lock);
    if (finished) return;
    receive(1 << 20);   // what arrived since the last search: its entries still hold
    if (cluster_rank == 0) {
        make_search_request(sent_request, s, r, ++search_id);
        current_id = search_id;
        send_control(&sent_request, sizeof sent_request);
    }
    tt_share_reset();   // what earlier searches offered is stale
    tt_share_depth = cluster_depth.load();
    own_depth = 0;
}

void cluster_search_ends() {
    tt_share_depth = tt_share_off;
    if (!cluster_active.load() || cluster_rank != 0) return;
    std::lock_guard<std::mutex> guard(mpi_lock);
    send_header(msg_stop, search_id);
}

void cluster_clear_tables() {
    if (!cluster_active.load() || cluster_rank != 0) return;
    std::lock_guard<std::mutex> guard(mpi_lock);
    send_header(msg_clear, 0);
}

void cluster_poll_messages() {
    // Only the others report a count; process 0 sums theirs and prints its own.
    if (cluster_rank != 0) polled_nodes.fetch_add(poll_span, std::memory_order_relaxed);
    poll_span = cluster_countdown = message_poll_nodes.load(std::memory_order_relaxed);
    std::unique_lock<std::mutex> guard(mpi_lock, std::try_to_lock);
    if (!guard.owns_lock() || finished) return;
    receive(messages_per_poll);
    send_entries();
    if (cluster_rank == 0) return;
    if (stop_wanted()) request_stop();
    // A finished iteration goes to process 0 at once: its move may be the one played.
    if (running_id != 0 && result_waiting()) send_report(running_id, polled_nodes.load());
}

void cluster_poll(const Searcher& s) {
    if (!cluster_active.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::mutex> guard(mpi_lock, std::try_to_lock);
    if (!guard.owns_lock() || finished) return;
    check_parent();
    receive(messages_per_poll);
    send_entries();
    if (cluster_rank == 0) return;
    if (stop_wanted()) request_stop();
    const int32_t now = get_time();
    if (clock_diff(now, last_report_time) >= report_interval_ms) {
        last_report_time = now;
        const int64_t counted = polled_nodes.load(std::memory_order_relaxed);
        send_report(running_id, counted > s.nodes ? counted : s.nodes);
    }
}

void cluster_iteration_done(int depth, int score, const Move* pv, int length) {
    if (!cluster_active.load(std::memory_order_relaxed)) return;
    if (cluster_rank == 0) {
        own_depth.store(depth, std::memory_order_relaxed);
        return;
    }
    const uint32_t seq = result_seq.load(std::memory_order_relaxed);
    result_seq.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    result_depth.store(depth, std::memory_order_relaxed);
    result_score.store(score, std::memory_order_relaxed);
    result_move.store(length > 0 ? pv[0] : 0, std::memory_order_relaxed);
    result_ponder.store(length > 1 ? pv[1] : 0, std::memory_order_relaxed);
    result_seq.store(seq + 2, std::memory_order_release);
}

bool cluster_deeper_result(ClusterResult* out) {
    if (!cluster_active.load() || cluster_rank != 0) return false;
    std::lock_guard<std::mutex> guard(mpi_lock);
    if (finished) return false;
    receive(1 << 20);   // the reports sent until the stop arrived there
    const int32_t own = own_depth.load();
    ClusterResult best;
    for (int r = 1; r < cluster_size; r++) {
        const ClusterResult& c = others_result[r];
        if (others_result_id[r] == search_id && c.depth > own && c.depth > best.depth) best = c;
    }
    if (best.depth == 0 || !legal_line(sent_request, &best.move, &best.ponder)) return false;
    *out = best;
    return true;
}

int64_t cluster_other_nodes() {
    if (cluster_rank != 0 || cluster_size < 2) return 0;
    const uint32_t id = current_id.load(std::memory_order_relaxed);
    int64_t sum = 0;
    for (int r = 1; r < cluster_size; r++)
        if (report_id[r].load(std::memory_order_relaxed) == id) sum += report_nodes[r].load(std::memory_order_relaxed);
    return sum;
}

bool cluster_wait_mail(ClusterMail& out) {
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(mpi_lock);
            if (finished) return false;
            check_parent();
            receive(64);
            send_entries();
            if (mail.quit || mail.settings || mail.clear || mail.search) {
                out = mail;
                mail.settings = mail.clear = mail.search = false;
                if (out.search) {
                    running_id = out.search_message.h.search_id;
                    polled_nodes = 0;
                    reported_seq = result_seq.load();   // the last search's iterations are over
                    last_result = ClusterResult{};
                }
                return true;
            }
        }
        usleep(1000);
    }
}

void cluster_search_done(uint32_t id, int64_t nodes) {
    std::lock_guard<std::mutex> guard(mpi_lock);
    running_id = 0;
    if (finished) return;
    if (report_request != MPI_REQUEST_NULL) check(MPI_Wait(&report_request, MPI_STATUS_IGNORE), "a send");
    send_report(id, nodes);
}
