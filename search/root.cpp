// Iterative deepening and the root search: root move list and its ordering, book and
// bitbase answers, aspiration windows, time decisions and the statistics lines.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "base/io.h"
#include "bitbase/bitbase.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "book/book.h"
#include "hash/tt.h"
#include "search/cluster.h"
#include "search/picker.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/split.h"
#include "search/split_root.h"
#include "search/threads.h"
#include "search/time_control.h"

std::atomic<bool> search_running{false};
std::atomic<int32_t> abort_search{0};
int32_t search_start_time = 0;
RootMoveFilter root_filter;

namespace {

// Runs the main search below the root in slot 0's worker loop.
void search_child(Searcher& s) {
    processors[0].searcher = &s;
    processors[0].state = processor_go;
    worker_loop(0);
}

void clear_nodes(Searcher& s) {
    for (SearchNode& n : s.stack) {
        n.killer[0] = n.killer[1] = 0;
        n.best_move = 0;
        n.hash_move = 0;
    }
}

void sort_by_score(SearchNode& root) {
    for (int i = 0; i < root.count; i++) select_best(root, i, root.count);
}

void swap_root(SearchNode& root, int i, int j) {
    std::swap(root.moves[i], root.moves[j]);
    std::swap(root.scores[i], root.scores[j]);
    std::swap(root_node_counts[i], root_node_counts[j]);
}

bool filtered_out(Move m) {
    for (int i = 0; i < root_filter.count; i++) {
        const Move f = root_filter.moves[i];
        if (move_from(f) == move_from(m) && move_to(f) == move_to(m) && move_promotion(f) == move_promotion(m))
            return false;
    }
    return root_filter.count > 0;
}

// Generates the legal root moves; with bitbases each gets its probe score, and moves
// that throw away a bitbase win are dropped.
void generate_root_moves(Searcher& s, int root_probe) {
    SearchNode& root = s.stack[0];
    root.count = 0;
    gen_captures(s);
    gen_quiets(s);
    int kept = 0;
    for (int i = 0; i < root.count; i++) {
        Move m = root.moves[i];
        if (filtered_out(m)) continue;
        push_move(s, m);
        if (attacked(s, s.player, king_square(s, s.opponent))) {
            pop_move(s);
            continue;
        }
        int score = 0;
        if (egbb_root_mode) {
            int probe;
            if (probe_bitbases(s, &probe)) {
                score = -probe;
            } else {
                egbb_root_mode = 0;
            }
        }
        pop_move(s);
        if (egbb_root_mode && score < root_probe - 1000) continue;
        root.moves[kept] = m;
        root.scores[kept] = score;
        root_node_counts[kept] = 0;
        kept++;
    }
    root.count = kept;
}

// Orders the root list by a quiescence search of every move.
void order_by_qsearch(Searcher& s) {
    SearchNode& root = s.stack[0];
    for (int i = 0; i < root.count; i++) {
        push_move(s, root.moves[i]);
        SearchNode& c = *s.current_node;
        c.alpha = -infinity_score;
        c.beta = infinity_score;
        c.depth = 0;
        c.qcheck_depth = unit_depth;
        qsearch(s);
        pop_move(s);
        root.scores[i] = -c.best_score;
    }
    sort_by_score(root);
}

// The principal variation goes into the table as move-only entries.
void store_pv(Searcher& s) {
    SearchNode& root = s.stack[0];
    const int length = root.pv_length < max_ply - 1 ? root.pv_length : max_ply - 1;
    int made = 0;
    for (; made < length; made++) {
        tt_store(s.player, s.hash_key, 0, made, move_only, 0, root.pv[made], 0);
        push_move(s, root.pv[made]);
    }
    while (made-- > 0) pop_move(s);
}

// Next iteration's order: the best move, then the others by nodes spent below them.
void reorder_root(SearchNode& root) {
    for (int i = 0; i < root.count; i++)
        if (root.moves[i] == root.pv[0]) {
            swap_root(root, 0, i);
            break;
        }
    for (int i = 1; i < root.count; i++)
        for (int j = i + 1; j < root.count; j++)
            if (root_node_counts[i] < root_node_counts[j]) swap_root(root, i, j);
}

// Under smp_lock: a thread that is just leaving a piece of work sets its own state there.
void set_workers(int state) {
    std::lock_guard<SpinLock> guard(smp_lock);
    const int n = n_processors.load();
    for (int i = 1; i < n; i++) {
        processors[i].state = state;
        processors[i].state.notify_one();
    }
}

void print_statistics(const Searcher& s) {
    int elapsed = ms_since(search_start_time);
    if (elapsed < 1) elapsed = 1;
    const int nps = int(float(s.nodes) / (float(elapsed) / 1000.0f));
    if (pv_style == 1) {
        print_std(" %20lld %8.2f %10d %8d %8d\n", (long long)s.nodes, elapsed / 1000.0, nps, s.splits, s.bad_splits);
        return;
    }
    const int qpercent = s.nodes ? int(float(s.qnodes) * 100.0f / float(s.nodes)) : 0;
    const int evals = s.lazy_evals + s.full_evals;
    const int lazy_percent = evals ? int(float(s.lazy_evals) * 100.0f / float(evals)) : 0;
    print_std("nodes = %lld <%d qnodes> time = %dms nps = %d\n", (long long)s.nodes, qpercent, elapsed, nps);
    print_std("lazy_eval = %d splits = %d badsplits = %d egbb_probes = %d\n", lazy_percent, s.splits, s.bad_splits,
              s.egbb_probes);
}

// Ends the search; a clear_hash that arrived meanwhile is carried out now.
Move end_search(Move move) {
    search_running = false;
    if (hash_clear_pending) clear_hash();
    return move;
}


// The aspiration window of the next iteration (its step widens after a failure).
struct Window {
    int alpha, beta, step;
};

void next_window(Window& w, int v) {
    if (egbb_root_mode || v <= -1000 || v >= 1000 || search_depth <= 3) {
        w.alpha = -infinity_score;
        w.beta = infinity_score;
    } else if (v > w.alpha && v < w.beta) {
        w = {v - 10, v + 10, 10};
    } else {
        w.step = std::min(4 * w.step, 200);
        search_depth--;   // the depth is searched again
        if (v >= w.beta) w.beta = std::min(v + w.step, infinity_score);
        else w.alpha = std::max(v - w.step, -infinity_score);
    }
}

// A clear best move after the root ordering gets a quarter of the time, until the
// search changes its mind about it.
struct EasyMove {
    bool on = false;
    Move move = 0;
    int score = 0;
};

void start_search(Searcher& s) {
    s.current_node = &s.stack[0];
    s.ply = 0;
    clear_counters(s);
    s.stop = 0;
    s.seldepth = 0;
    abort_search = 0;
    start_polling();
    search_depth = 1;
    search_start_time = get_time();
    set_tt_age(game_ply(s));
}

// A move reported at depth 1, without a search (score 0 unless the tables give a win).
Move answer(Searcher& s, Move m, int score = 0) {
    SearchNode& root = s.stack[0];
    root.pv_length = 1;
    root.pv[0] = m;
    print_pv(s, score, exact);
    return m;
}

// The root list with its bitbase decisions; then the answers that need no search:
// no move, one move, a book move. 0 with a list of two or more moves: search.
Move root_list_or_answer(Searcher& s, bool* search_needed) {
    SearchNode& root = s.stack[0];
    *search_needed = false;
    egbb_root_mode = egbb_loaded.load() == 1 && s.men_total <= 5;
    clear_nodes(s);
    clear_history_table();
    int root_probe = 0;
    if (egbb_root_mode && !probe_bitbases(s, &root_probe)) egbb_root_mode = 0;
    generate_root_moves(s, root_probe);
    int table_score = 0;
    if (egbb_root_mode && root.count > 0) {
        sort_by_score(root);
        if (root.scores[0] <= 0) {
            root.count = 1;
        } else {
            // The tables are exact: only the moves to the shortest mate keep it. Left to the
            // search, ply-shifted probe scores and table hits from other plies outweigh a
            // ply of distance, and the mate comes later than the table's distance.
            int shortest = 1;
            while (shortest < root.count && root.scores[shortest] == root.scores[0]) shortest++;
            root.count = shortest;
            table_score = root.scores[0];
        }
    }
    if (root.count == 0) {
        print_std("no moves\n");
        return 0;
    }
    if (root.count == 1) return answer(s, root.moves[0], table_score);
    if (book_on && s.hply <= last_book_ply + 6) {
        if (Move m = get_book_move(s)) {
            book_window_from(s);
            return answer(s, m);
        }
    }
    *search_needed = true;
    return 0;
}

// Iterative deepening until the depth limit, the time or a stop.
void iterate(Searcher& s) {
    SearchNode& root = s.stack[0];
    TimeControl& tc = time_control;
    // The depth limit as the search started: an "st" or "level" read by the input poll
    // would lift it to 64 in a search that has no time limit, and it would never end.
    const int32_t depth_limit = tc.fixed_depth;
    EasyMove easy;
    if (!tc.infinite && root.scores[0] > root.scores[1] + 175) {
        easy = {true, root.moves[0], root.scores[0]};
        quarter_search_time();
    }
    root_fail_low = 0;
    root.pv[0] = root.moves[0];
    root.pv_length = 1;
    Window w{root.scores[0] - 100, root.scores[0] + 100, 25};
    int previous_score = 0;
    for (;;) {
        egbb_ply_limit = egbb_root_mode ? search_depth + 1 : (2 * search_depth + 2) / 3;
        search_depth++;
        root.depth = unit_depth * search_depth;
        root.alpha = w.alpha;
        root.beta = w.beta;
        root_search(s);
        if (abort_search) return;

        const int v = root.best_score;
        if (root_fail_low && v > w.alpha) {
            // Out of a fail low: the extra time goes unless the score is still falling.
            const int was = root_fail_low--;
            if (was == 2 && !(previous_score - root_score >= 50)) root_fail_low = 0;
        }
        store_pv(s);
        reorder_root(root);
        if (root_fail_low == 0 && !tc.infinite && ms_since(search_start_time) >= 0.75 * tc.search_time) {
            request_stop();   // no time for another iteration
            return;
        }
        if (easy.on && (root.pv[0] != easy.move || v <= easy.score - 60)) {
            easy.on = false;
            restore_search_time();
        }
        next_window(w, v);
        poll_search(s);
        if (search_depth >= depth_limit) return;
        previous_score = root_score;
    }
}

}  // namespace

void request_stop() { abort_search = 1; }

namespace {

// Root move b searched on s: past the first move a null window first and the full window
// when the value lands inside it; `full` goes to the full window at once (a move that
// failed high on a helper's null window). False when the search was aborted: the move
// is left made, the position is not used any more.
bool search_root_move(Searcher& s, int b, bool full) {
    SearchNode& root = s.stack[0];
    const Move m = root.moves[b];
    root.current_index = b;
    root.current_move = m;
    const int64_t before = s.nodes;
    make_root_move(s, b, m, root.depth, root.alpha);
    SearchNode& c = *s.current_node;
    const bool null_window = b > 0 && !full;
    if (!null_window) {
        c.alpha = -root.beta;
        c.node_type = pv_node;
    }
    search_child(s);
    if (abort_search) return false;
    if (null_window) {
        int v = -c.best_score;
        if (v > root.alpha && v < root.beta) {
            c.alpha = -root.beta;
            c.beta = -root.alpha;
            c.node_type = pv_node;
            c.search_state = state_null;
            search_child(s);
            if (abort_search) return false;
        }
    }
    pop_move(s);
    root_node_counts[b] += s.nodes - before;
    return true;
}

// Root move b's value v (with child its variation, nullptr for a fail high that has
// none): best move, window and thinking line. True when the pass ends there.
bool take_root_value(Searcher& s, int b, int v, const SearchNode* child) {
    SearchNode& root = s.stack[0];
    if (!(b == 0 || v > root.alpha)) return false;
    const Move m = root.moves[b];
    root.best_score = v;
    root.best_move = m;
    root.pv[0] = m;
    if (v < root.beta) {
        for (int i = 1; i < child->pv_length; i++) root.pv[i] = child->pv[i];
        root.pv_length = child->pv_length;
    } else {
        root.pv_length = 1;
        root.hash_flag = lower;
    }
    print_pv(s, v, v <= root.alpha ? upper : v >= root.beta ? lower : exact);
    if (!time_control.infinite && !time_control.pondering) root_score = v;
    if (v <= root.alpha) {
        root_fail_low = 2;
        return true;
    }
    if (v >= root.beta) {
        root.hash_flag = lower;
        return true;
    }
    root.alpha = v;
    root.hash_flag = exact;
    return false;
}

enum RootPass : int { pass_on, pass_ended, pass_aborted };

// Root move b searched by the main thread (see search_root_move) and its value taken.
RootPass main_thread_move(Searcher& s, int b, bool full) {
    if (!search_root_move(s, b, full)) return pass_aborted;
    if (take_root_value(s, b, -s.stack[1].best_score, &s.stack[1])) return pass_ended;
    set_root_alpha(s.stack[0].alpha);
    return pass_on;
}

// The root moves after the first, shared with the waiting threads. The main thread takes
// moves as they do, and searches again with the full window each move that failed high
// on a helper's null window, as one thread would have.
RootPass shared_root_moves(Searcher& s) {
    SearchNode& root = s.stack[0];
    open_root_share(s, root.alpha, 1);
    RootPass pass = pass_on;
    for (;;) {
        RootResult r;
        if (next_root_result(r)) {
            root.legal_moves++;
            add_counters(s, r.counters);
            root_node_counts[r.index] += r.counters.nodes;
            if (r.stopped) continue;
            if (r.score <= r.alpha) continue;   // failed low on its null window
            if (r.score < root.beta) {
                pass = main_thread_move(s, r.index, true);
            } else if (take_root_value(s, r.index, r.score, nullptr)) {
                pass = pass_ended;
            } else {
                set_root_alpha(root.alpha);
            }
            if (pass != pass_on) break;
            continue;
        }
        const int b = take_root_move();
        if (b >= 0) {
            root.legal_moves++;
            pass = main_thread_move(s, b, false);
            if (pass != pass_on) break;
            continue;
        }
        if (!root_helpers_busy() && !root_results_waiting()) break;
        wait_for_root_helpers();
        if (abort_search) {
            pass = pass_aborted;
            break;
        }
    }
    close_root_share(s, pass != pass_on);
    return pass;
}

}  // namespace

void root_search(Searcher& s) {
    SearchNode& root = s.stack[0];
    root.best_score = -infinity_score;
    root.best_move = 0;
    root.hash_flag = upper;
    root.hash_move = 0;
    root.mate_threat = 0;
    root.legal_moves = 0;
    root.node_type = root.next_node_type = pv_node;
    root.eval_flags = eval_unsettled;
    root.extended = 0;
    root.reduction = 0;
    bool ended = false;
    for (int b = 0; b < root.count; b++) {
        root.legal_moves++;
        if (!search_root_move(s, b, false)) return;
        if (take_root_value(s, b, -s.stack[1].best_score, &s.stack[1])) {
            ended = true;
            break;
        }
        if (b == 0 && n_processors.load(std::memory_order_relaxed) > 1 && root.count > 2) {
            const RootPass pass = shared_root_moves(s);
            if (pass == pass_aborted) return;
            ended = pass == pass_ended;
            break;
        }
    }
    if (!ended) print_pv(s, root.best_score, root.hash_flag);
    tt_store(s.player, s.hash_key, root.depth >> 3, 0, root.hash_flag, root.best_score, root.best_move, 0);
}

Move find_best_move(Searcher& s) {
    if (search_running.exchange(true)) {
        print_std("Error (command not legal now): search\n");
        return 0;
    }
    start_search(s);
    bool search_needed;
    Move m = root_list_or_answer(s, &search_needed);
    if (!search_needed) return end_search(m);

    if (!time_control.infinite) allocate_time(game_ply(s));
    cluster_search_begins(s);
    set_workers(processor_wait);
    while (n_idle.load() < n_processors.load() - 1) std::this_thread::yield();
    const auto started = std::chrono::steady_clock::now();
    if (!egbb_root_mode) {
        egbb_ply_limit = 0;
        order_by_qsearch(s);
    }
    iterate(s);
    cluster_search_ends();
    const auto searched = std::chrono::steady_clock::now() - started;
    searching_us.fetch_add(std::chrono::duration_cast<std::chrono::microseconds>(searched).count());

    print_statistics(s);
    set_workers(processor_sleep);
    setup_searched();
    return end_search(s.stack[0].pv[0]);
}
