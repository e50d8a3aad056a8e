// The search's poll: every poll_interval nodes (the quiescence search's too) slot 0 has
// the request's hook read the input and applies the limits; the interval is tuned to
// about ten polls a second, and shortened to come near a time limit.
#include "search/poll.h"

#include "base/io.h"
#include "search/cluster.h"
#include "search/progress.h"
#include "search/root_record.h"
#include "search/stop.h"
#include "search/threads.h"
#include "search/time_control.h"

namespace {

constexpr int32_t min_poll_interval = 5000;
constexpr int32_t max_poll_interval = 100000;
constexpr int64_t min_poll_nodes = 1000;   // near a time limit

}  // namespace

int32_t poll_interval = min_poll_interval;

void start_polling() { poll_interval = min_poll_interval; }

void poll_within(int32_t nodes) {
    if (nodes < poll_interval) poll_interval = nodes;
}

void poll_while_waiting() {
    const SearchRequest* r = root_state.request;
    if (r && r->hooks.check_input) r->hooks.check_input();
    check_node_limit();
}

void poll_search(Searcher& s) {
    const SearchRequest* r = root_state.request;
    const int32_t elapsed = ms_since(root_state.start_time);
    if (elapsed != 0) {
        float rate = float(s.nodes) / (float(elapsed) / 100.0f);
        uint32_t per = uint32_t(int64_t(rate));
        int n = n_processors.load(std::memory_order_relaxed);
        if (n > 1) per /= uint32_t(n);
        if (r && r->poll_often) per /= 10;
        poll_interval = per <= min_poll_interval   ? min_poll_interval
                        : per >= max_poll_interval ? max_poll_interval
                                                   : int32_t(per);
    }
    cluster_poll(s);
    if (r && r->hooks.check_input) r->hooks.check_input();
    poll_progress(elapsed);
    check_node_limit();
    apply_time_limits(elapsed);
    // The next poll near the time limit, not up to an interval past it (a node limit
    // read by the input poll has lowered the interval already).
    const int32_t left = ms_to_time_limit(elapsed);
    if (left > 0 && elapsed > 0) {
        int64_t nodes = s.nodes / elapsed * left / n_processors.load(std::memory_order_relaxed);
        poll_within(int32_t(nodes < min_poll_nodes ? min_poll_nodes : nodes > poll_interval ? poll_interval : nodes));
    }
    s.poll_nodes = uint64_t(s.nodes) + uint64_t(poll_interval);
}
