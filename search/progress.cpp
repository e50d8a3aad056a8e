// Progress lines of a long iteration, handed to the request's hook.
#include "search/progress.h"

#include "base/io.h"
#include "search/root_record.h"
#include "search/split.h"

namespace {

// An iteration gets progress lines once it has run this long, the counters this often.
constexpr int32_t progress_after_ms = 1000;
constexpr int32_t progress_every_ms = 1000;

bool wanted(const SearchRequest* r) { return r && r->hooks.print_progress && r->output != output_quiet; }

}  // namespace

void start_iteration_progress() {
    root_state.iteration_start = ms_since(root_state.start_time);
    root_state.progress_due = false;
}

void poll_progress(int32_t elapsed) {
    RootSearch& rs = root_state;
    if (!wanted(rs.request) || elapsed - rs.iteration_start < progress_after_ms) return;
    rs.progress_due = true;
    if (elapsed < rs.next_progress) return;
    rs.next_progress = elapsed + progress_every_ms;
    ProgressLine p{rs.depth, 0, 0, main_searcher_nodes(), elapsed};
    rs.request->hooks.print_progress(p);
}

void print_current_move(Move m, int number) {
    const RootSearch& rs = root_state;
    if (!wanted(rs.request)) return;
    ProgressLine p{rs.depth, m, number, main_searcher_nodes(), ms_since(rs.start_time)};
    rs.request->hooks.print_progress(p);
}
