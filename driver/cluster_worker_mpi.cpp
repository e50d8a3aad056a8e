// The processes other than 0 (the MPI build): no input, no output, no log, no book; the
// settings and every search come from process 0. Also process 0's settings for them.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/io.h"
#include "bitbase/bitbase.h"
#include "board/board.h"
#include "driver/cluster.h"
#include "driver/commands.h"
#include "driver/interpreter.h"
#include "hash/caches.h"
#include "hash/tt.h"
#include "search/cluster.h"
#include "search/cluster_worker.h"
#include "search/clear_hash.h"
#include "search/find_best_move.h"
#include "search/searcher.h"
#include "search/threads.h"

namespace {

int megabytes(uint64_t bytes) {
    const uint64_t mb = bytes >> 20;
    return mb < 1 ? 1 : int(mb);
}

// The commands of one line of settings, carried out as process 0's interpreter would.
void run_settings(const char* text) {
    char line[cluster_settings_size];
    std::snprintf(line, sizeof line, "%s", text);
    char* words[max_words];
    tokenize(line, words);
    parse_input_line(words);
}

void start_bitbase_load() {
    if (bitbase_loader_started) wait_for_bitbases();
    reload_bitbases();
}

// Settings: the tables and threads part first; the bitbases load again only when their
// part changed.
void apply_settings(const char* text) {
    static char bitbases[cluster_settings_size];
    const char* split = std::strchr(text, '\n');
    char tables[cluster_settings_size];
    const size_t n = split ? size_t(split - text) : std::strlen(text);
    std::memcpy(tables, text, n);
    tables[n] = 0;
    run_settings(tables);
    const char* bb = split ? split + 1 : "";
    if (std::strcmp(bb, bitbases) == 0) return;
    std::snprintf(bitbases, sizeof bitbases, "%s", bb);
    if (bitbase_loader_started) wait_for_bitbases();
    run_settings(bitbases);
    start_bitbase_load();
}

Searcher request_board;

void run_search(const ClusterSearch& r) {
    static bool ready = false;
    if (!ready) {
        init_searcher(request_board);
        ready = true;
    }
    SearchRequest q;
    if (!set_up_request(request_board, q, r)) {
        // Counted by nobody else: process 0 sent it, so this is a fault between two
        // builds of the engine; the search is left out.
        std::fprintf(stderr, "cluster: process %d: search request refused\n", cluster_rank);
        cluster_search_done(r.h.search_id, 0);
        return;
    }
    copy_board(*main_searcher, request_board);
    // Process 0 decides when the search ends: here it has no clock and no node or mate
    // limit, only the depth limit, until the stop comes.
    q.mode = mode_infinite;
    q.node_limit = 0;
    q.mate_limit = 0;
    q.lines = 1;   // process 0 gives the lines; one line goes deepest
    const SearchResult result = find_best_move(*main_searcher, q);
    cluster_search_done(r.h.search_id, result.counters.nodes);
}

}  // namespace

void cluster_settings_text(char* text, size_t size) {
    std::snprintf(text, size,
                  "ht %d pht %d eht %d mt %d smp_depth %d cluster_depth %d message_poll_nodes %d\n"
                  "egbb_load_type %d egbb_cache_size %d egbb_path %s",
                  megabytes(tt_bytes()), megabytes(pawn_cache_length * sizeof(PawnCacheEntry)),
                  megabytes(eval_cache_length * sizeof(EvalCacheEntry)), thread_count(), smp_depth.load(),
                  cluster_depth.load(), message_poll_nodes.load(), egbb_load_type.load(), egbb_cache_size,
                  egbb_path);
}

CommandResult cmd_cluster(CommandArgs&) {
    const long long dropped = (long long)cluster_dropped();
    int64_t sent, received, stored;
    cluster_entry_counts(&sent, &received, &stored);
    print_std("cluster: %d processes, %lld nodes of the others in the last search, %lld messages dropped\n",
              cluster_size, (long long)cluster_other_nodes(), dropped);
    print_std("cluster: table entries sent %lld, received %lld, stored %lld\n", (long long)sent, (long long)received,
              (long long)stored);
    return command_go_on;
}

// Nothing on standard output, ever: the interface reads process 0's only.
void silence_output() {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

int run_cluster_worker() {
    ClusterMail mail;
    while (cluster_wait_mail(mail)) {
        if (mail.quit) break;
        if (mail.settings) apply_settings(mail.settings_message.text);
        if (mail.clear) clear_hash();
        if (mail.search) run_search(mail.search_message);
    }
    cluster_finish();
    return 0;
}
