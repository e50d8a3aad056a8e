// The search's entry point: the root move list and the answers that need no search (no
// move, one move, the bitbases' choice, a book move), then iterative deepening with the
// helper threads awake, and the result.
#include "search/find_best_move.h"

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
#include "search/clear_hash.h"
#include "search/cluster.h"
#include "search/iterate.h"
#include "search/picker.h"
#include "search/poll.h"
#include "search/print_pv.h"
#include "search/qsearch.h"
#include "search/root_record.h"
#include "search/split.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/time_control.h"

namespace {

// A root move list whose best bitbase score is a win keeps the moves of that score; a
// move whose score falls this far below the root's own probe is dropped.
constexpr int bitbase_loss_margin = 1000;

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

bool listed(const RootMoves& list, Move m) {
    for (int i = 0; i < list.count; i++)
        if (same_move(list.moves[i], m)) return true;
    return false;
}

// Left out of the root list: not among the moves asked for, or excluded.
bool filtered_out(const SearchRequest& r, Move m) {
    return (r.root_moves.count > 0 && !listed(r.root_moves, m)) || listed(r.excluded, m);
}

// Generates the legal root moves; with bitbases each gets its probe score, and moves
// that throw away a bitbase win are dropped. Returns the legal moves the request left out.
int generate_root_moves(Searcher& s, int root_probe) {
    SearchNode& root = s.stack[0];
    RootSearch& rs = root_state;
    root.count = 0;
    gen_captures(s);
    gen_quiets(s);
    int kept = 0, left_out = 0;
    for (int i = 0; i < root.count; i++) {
        Move m = root.moves[i];
        push_move(s, m);
        if (attacked(s, s.player, king_square(s, s.opponent))) {
            pop_move(s);
            continue;
        }
        if (filtered_out(*rs.request, m)) {
            pop_move(s);
            left_out++;
            continue;
        }
        int score = 0;
        if (rs.egbb_mode) {
            int probe;
            if (probe_bitbases(s, &probe)) {
                score = -probe;
            } else {
                rs.egbb_mode = 0;
            }
        }
        pop_move(s);
        if (rs.egbb_mode && score < root_probe - bitbase_loss_margin) continue;
        root.moves[kept] = m;
        root.scores[kept] = score;
        rs.node_counts[kept] = 0;
        kept++;
    }
    root.count = kept;
    return left_out;
}

// Orders the root list by a quiescence search of every move. A stop on the way keeps
// the order of the moves scored so far in front (the first legal move when none was).
void order_by_qsearch(Searcher& s) {
    SearchNode& root = s.stack[0];
    int scored = 0;
    for (; scored < root.count; scored++) {
        root.current_index = scored;   // for a status line meanwhile
        root.current_move = root.moves[scored];
        push_move(s, root.moves[scored]);
        SearchNode& c = *s.current_node;
        c.alpha = -infinity_score;
        c.beta = infinity_score;
        c.depth = 0;
        c.qcheck_depth = unit_depth;
        qsearch(s);
        pop_move(s);
        if (search_control.stop.load(std::memory_order_relaxed)) break;
        root.scores[scored] = -c.best_score;
    }
    for (int i = 0; i < scored; i++) select_best(root, i, scored);
    root.pv[0] = root.moves[0];
}

// Another process of the cluster finished a deeper iteration than this one before the
// clock ran out: its move is played (when it is one of the root list's), with its line.
// The board of s is wherever the stop found it, so nothing here plays moves on it.
void take_deeper_move(Searcher& s, const SearchRequest& r) {
    RootSearch& rs = root_state;
    const bool playing = r.mode == mode_think || (r.mode == mode_ponder && search_control.ponder_hit.load());
    ClusterResult c;
    if (!playing || rs.lines > 1 || !search_control.stop.load() || strength_limited() || !cluster_deeper_result(&c))
        return;
    SearchNode& root = s.stack[0];
    Move move = 0;
    for (int i = 0; i < root.count && !move; i++)
        if (same_move(root.moves[i], c.move)) move = root.moves[i];
    if (!move) return;
    root.pv[0] = move;
    root.pv[1] = c.ponder;
    root.pv_length = c.ponder ? 2 : 1;
    rs.depth = c.depth;
    if (!rs.infinite && !pondering()) rs.score = c.score;
    rs.best_line_score = c.score;
    print_pv(s, c.score, exact);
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

void print_statistics(const Searcher& s, int64_t rejected) {
    int elapsed = ms_since(root_state.start_time);
    if (elapsed < 1) elapsed = 1;
    const int nps = int(float(s.nodes) / (float(elapsed) / 1000.0f));
    if (root_state.request->output == output_quiet) {
        print_std(" %20lld %8.2f %10d %8d %8d\n", (long long)s.nodes, elapsed / 1000.0, nps, s.splits, s.bad_splits);
        return;
    }
    const int qpercent = s.nodes ? int(float(s.qnodes) * 100.0f / float(s.nodes)) : 0;
    const int evals = s.lazy_evals + s.full_evals;
    const int lazy_percent = evals ? int(float(s.lazy_evals) * 100.0f / float(evals)) : 0;
    print_std("nodes = %lld <%d qnodes> time = %dms nps = %d\n", (long long)s.nodes, qpercent, elapsed, nps);
    print_std("lazy_eval = %d splits = %d badsplits = %d egbb_probes = %d\n", lazy_percent, s.splits, s.bad_splits,
              s.egbb_probes);
    if (rejected) print_std("egbb_rejected = %lld\n", (long long)rejected);
}

void start_search(Searcher& s, const SearchRequest& r) {
    RootSearch& rs = root_state;
    rs.request = &r;
    rs.infinite = r.mode == mode_ponder || r.mode == mode_analyse || r.mode == mode_infinite;
    rs.bitbases = r.use_bitbases;
    s.current_node = &s.stack[0];
    s.ply = 0;
    clear_counters(s);
    s.stop = 0;
    s.seldepth = 0;
    search_control.stop = 0;
    search_control.ponder_hit = false;
    rs.lines = r.lines < 1 ? 1 : r.lines > max_lines ? max_lines : r.lines;
    rs.line_index = 0;
    rs.lines_known = 0;
    rs.best_line_score = 0;
    rs.next_progress = 0;
    rs.iteration_start = 0;
    rs.progress_due = false;
    start_polling();
    start_strength(r);
    rs.depth = 1;
    rs.start_time = get_time();
    rs.root_ply = game_ply(s);
    set_tt_age(rs.root_ply);
}

void copy_pv(PvLine& l, Move move, int score, int depth, const Move* pv, int length) {
    l.move = move;
    l.score = score;
    l.bound = exact;
    l.depth = depth;
    l.pv_length = length < max_ply ? length : max_ply;
    for (int i = 0; i < l.pv_length; i++) l.pv[i] = pv[i];
}

// The lines of a search for several (search/iterate_lines.cpp keeps them).
void collect_lines(SearchResult& r) {
    const RootSearch& rs = root_state;
    for (int i = 0; i < rs.lines_known; i++) r.lines[i] = root_lines.line[i];
    r.line_count = rs.lines_known;
}

// The search's answer; a clear_hash that arrived meanwhile is carried out now.
SearchResult end_search(const Searcher& s, Move move, ResultKind kind) {
    SearchResult r;
    const SearchNode& root = s.stack[0];
    r.kind = kind;
    r.score = root_state.score;
    r.depth = root_state.depth;
    r.stopped = search_control.stop.load() != 0;
    r.counters = s;
    if (move && kind == result_searched && root_state.lines > 1 && root_state.lines_known > 0) {
        collect_lines(r);
    } else if (move) {
        const int score = kind == result_searched ? root_state.best_line_score : root.best_score;
        copy_pv(r.lines[0], move, score, r.depth, root.pv, root.pv_length);
        r.line_count = 1;
    }
    if (r.line_count > 0) {
        const PvLine& best = r.lines[0];
        r.move = best.move;
        r.pv_length = best.pv_length;
        for (int i = 0; i < r.pv_length; i++) r.pv[i] = best.pv[i];
        if (r.pv_length > 1) r.ponder_move = r.pv[1];
    }
    root_state.request = nullptr;
    root_state.bitbases = false;   // a quiescence search outside a search probes none
    root_state.running = false;
    if (hash_clear_pending) clear_hash();
    return r;
}

// A move reported at depth 1, without a search (score 0 unless the tables give a win).
Move answer(Searcher& s, Move m, ThinkingAnswer why, int score = 0) {
    SearchNode& root = s.stack[0];
    root.pv_length = 1;
    root.pv[0] = m;
    root.best_score = score;
    print_pv(s, score, exact, why);
    return m;
}

// The root list with its bitbase decisions; then the answers that need no search:
// no move, one legal move, a book move. result_searched with a list of two or more
// moves, or of one that the request chose among several.
ResultKind root_list_or_answer(Searcher& s, Move* move) {
    SearchNode& root = s.stack[0];
    RootSearch& rs = root_state;
    *move = 0;
    rs.egbb_mode = rs.bitbases && egbb_loaded.load() == 1 && s.men_total <= 5;
    clear_nodes(s);
    clear_history_table();
    int root_probe = 0;
    if (rs.egbb_mode && !probe_bitbases(s, &root_probe)) rs.egbb_mode = 0;
    int left_out = generate_root_moves(s, root_probe);
    if (rs.egbb_mode && root.count == 0) {
        // Tables by which no move keeps the result, where moves exist, contradict
        // themselves: they do not cover the position.
        rs.egbb_mode = 0;
        left_out = generate_root_moves(s, 0);
        if (root.count > 0) egbb_rejected.fetch_add(1, std::memory_order_relaxed);
    }
    int table_score = 0;
    const bool analysis = always_searches(rs.request->mode);
    rs.table_plies = 0;
    if (rs.egbb_mode && root.count > 0) {
        sort_by_score(root);
        if (root.scores[0] <= 0) {
            // A loss keeps its longest defence, a draw any move: analysis shows them all.
            if (!analysis) root.count = 1;
            if (root.scores[0] < 0) rs.table_plies = bitbase_plies(root_probe);
        } else {
            // The tables are exact: only the moves to the shortest mate keep it. Left to the
            // search, ply-shifted probe scores and table hits from other plies outweigh a
            // ply of distance, and the mate comes later than the table's distance.
            int shortest = 1;
            while (shortest < root.count && root.scores[shortest] == root.scores[0]) shortest++;
            root.count = shortest;
            table_score = root.scores[0];
            rs.table_plies = bitbase_plies(root_probe);
        }
    }
    if (root.count == 0) {
        print_std("no moves\n");
        return result_no_moves;
    }
    rs.lines = std::min(rs.lines, root.count);
    if (analysis) return result_searched;
    // One move left of several, by the request's choice: its value is wanted, it is searched.
    if (root.count == 1 && (rs.egbb_mode || left_out == 0)) {
        const bool bitbase = rs.egbb_mode;
        *move = answer(s, root.moves[0], bitbase ? answer_bitbase_move : answer_only_move, table_score);
        return bitbase ? result_bitbase_move : result_only_move;
    }
    if (rs.request->use_book) {
        if (Move m = get_book_move(s)) {   // one of the root list's moves
            *move = answer(s, m, answer_book_move);
            return result_book_move;
        }
    }
    return result_searched;
}

}  // namespace

bool search_is_running() { return root_state.running.load(); }

bool search_status(SearchStatus* out) {
    const SearchNode& root = main_searcher->stack[0];
    if (search_control.stop || root.count == 0) return false;
    out->elapsed = ms_since(root_state.start_time);
    out->nodes = main_searcher_nodes();
    out->depth = root_state.depth;
    out->moves_left = root.count - root.current_index - 1;
    out->moves = root.count;
    out->current_move = root.current_move;
    return true;
}

SearchResult find_best_move(Searcher& s, const SearchRequest& r) {
    if (root_state.running.exchange(true)) {
        print_std("Error (command not legal now): search\n");
        SearchResult refused;
        refused.kind = result_refused;
        return refused;
    }
    start_search(s, r);
    const int64_t rejected_before = egbb_rejected.load();
    Move m;
    const ResultKind kind = root_list_or_answer(s, &m);
    if (kind != result_searched) return end_search(s, m, kind);

    if (!root_state.infinite) {
        allocate_time(r.clock, r.mode, r.double_time, r.output == output_quiet, game_ply(s));
        strength_time_allocated();
    }
    cluster_search_begins(s, r);
    // A strength level searches on one thread: its budget is counted in one thread's nodes.
    const bool helpers = !strength_limited();
    if (helpers) {
        set_workers(processor_wait);
        while (n_idle.load() < n_processors.load() - 1) std::this_thread::yield();
    }
    const auto started = std::chrono::steady_clock::now();
    s.stack[0].pv[0] = s.stack[0].moves[0];   // the answer of a search stopped before its first iteration
    s.stack[0].pv_length = 1;
    if (!root_state.egbb_mode) {
        root_state.egbb_ply_limit = 0;
        order_by_qsearch(s);
    }
    if (!search_control.stop.load()) iterate(s);
    cluster_search_ends();
    take_deeper_move(s, r);
    const auto searched = std::chrono::steady_clock::now() - started;
    searching_us.fetch_add(std::chrono::duration_cast<std::chrono::microseconds>(searched).count());
    wait_out_strength(r);

    print_statistics(s, egbb_rejected.load() - rejected_before);
    if (helpers) set_workers(processor_sleep);
    return end_search(s, s.stack[0].pv[0], result_searched);
}
