// Root moves shared with waiting threads: a snapshot of the root, the moves handed out in
// list order, one copy per helper, and the helpers' values queued for the main thread.
#include "search/split_root.h"

#include <mutex>
#include <thread>

#include "board/attacks.h"
#include "board/make_move.h"
#include "search/root_record.h"
#include "search/searcher.h"
#include "search/split.h"
#include "search/threads.h"

namespace {

struct RootCopy {
    Searcher* copy;
    int index;
    int alpha;
};

struct alignas(cache_line) RootShare {
    SpinLock lock;
    Searcher* snapshot = nullptr;   // the root as the share opened; read-only while open
    bool open = false;
    int next = 0;
    int count = 0;
    int alpha = 0;
    int pass_first = 0;
    RootCopy copies[max_processors] = {};   // changed under smp_lock and lock
    int n_copies = 0;
    RootResult results[max_moves] = {};
    int n_results = 0;
    int first_result = 0;
};

RootShare share;
// Hints read without a lock: moves left to take, the share open, values waiting for the
// main thread, helpers at work, and slot 0 waiting for the helpers (set on the main
// thread, read by splitting threads). Their own cache line: waiting threads read them
// all the time.
struct alignas(cache_line) ShareHints {
    std::atomic<bool> moves_left{false};
    std::atomic<bool> share_open{false};
    std::atomic<int> results_waiting{0};
    std::atomic<int> copies_busy{0};
    std::atomic<bool> main_waits{false};
};
ShareHints hints;
std::atomic<bool>& moves_left = hints.moves_left;
std::atomic<bool>& share_open = hints.share_open;
std::atomic<int>& results_waiting = hints.results_waiting;
std::atomic<int>& copies_busy = hints.copies_busy;
std::atomic<bool>& main_waits = hints.main_waits;
// A slot that has just taken a root move starts its copy at node entry.
std::atomic<bool> fresh_copy[max_processors];

int find_copy(const Searcher* c) {
    for (int i = 0; i < share.n_copies; i++)
        if (share.copies[i].copy == c) return i;
    return -1;
}


}  // namespace

// The child of root move b made on s: no extensions at the root, late quiet moves one ply
// shallower; the window as the move's first search has it.
void make_root_move(Searcher& s, int b, Move m, int root_depth, int alpha) {
    push_move(s, m);
    SearchNode& c = *s.current_node;
    c.extended = 0;
    c.reduction = 0;
    c.depth = root_depth - unit_depth;
    if (b >= 3 && s.history[s.hply - 1].checks == 0 && !move_is_capture(m) &&
        (piece_type[move_piece(m)] != pawn || pawn_push_class(s, m) == 0))
        c.depth -= unit_depth;
    c.alpha = -alpha - 1;
    c.beta = -alpha;
    c.node_type = cut_node;
    c.search_state = state_null;
}

void open_root_share(Searcher& s, int alpha, int first, int pass_first) {
    std::lock_guard<SpinLock> guard(smp_lock);
    // Without a Searcher for the snapshot no helper can join: the main thread takes
    // every move itself.
    Searcher* snap = free_pool_searcher(0);
    if (snap) {
        snap->in_use = 1;
        copy_board(*snap, s);
        static_cast<NodeFrame&>(snap->stack[0]) = s.stack[0];
        for (int i = 0; i < s.stack[0].count; i++) snap->stack[0].moves[i] = s.stack[0].moves[i];
        copy_killers(*snap, s);
    }
    std::lock_guard<SpinLock> inner(share.lock);
    share.snapshot = snap;
    share.open = true;
    share.next = first;
    share.count = s.stack[0].count;
    share.alpha = alpha;
    share.pass_first = pass_first;
    share.n_copies = 0;
    share.n_results = 0;
    share.first_result = 0;
    results_waiting.store(0);
    copies_busy.store(0);
    moves_left.store(snap && share.next < share.count);
    share_open.store(true);
}

int take_root_move() {
    std::lock_guard<SpinLock> guard(share.lock);
    if (!share.open) return -1;
    if (share.next >= share.count) return -1;
    const int b = share.next++;
    if (share.next >= share.count) moves_left.store(false);
    return b;
}

void set_root_alpha(int alpha) {
    std::lock_guard<SpinLock> guard(share.lock);
    share.alpha = alpha;
}

bool next_root_result(RootResult& r) {
    if (results_waiting.load() == 0) return false;
    std::lock_guard<SpinLock> guard(share.lock);
    if (share.first_result >= share.n_results) return false;
    r = share.results[share.first_result++];
    results_waiting.fetch_sub(1);
    return true;
}

bool root_helpers_busy() { return copies_busy.load() > 0; }

bool root_results_waiting() { return results_waiting.load() > 0; }

bool main_waits_for_root() { return main_waits.load(); }

bool root_wait_over() { return main_waits.load() && (results_waiting.load() > 0 || copies_busy.load() == 0); }

void wait_for_root_helpers() {
    if (root_wait_over() || (!root_helpers_busy() && results_waiting.load() == 0)) return;
    main_waits = true;
    {
        std::lock_guard<SpinLock> guard(smp_lock);
        processors[0].searcher = nullptr;
        processors[0].state = processor_wait;
    }
    worker_loop(0);   // back on processor_resume, set by slot 0 itself
    main_waits = false;
}

void close_root_share(Searcher& s, bool stop) {
    {
        std::lock_guard<SpinLock> guard(smp_lock);
        std::lock_guard<SpinLock> inner(share.lock);
        share.open = false;
        moves_left.store(false);
        share_open.store(false);
        if (stop) {
            for (int i = 0; i < share.n_copies; i++) {
                Searcher& c = *share.copies[i].copy;
                stop_copies(c);
                close_split_point(c);
                c.stop.store(1, std::memory_order_relaxed);
            }
        }
    }
    while (copies_busy.load() > 0) std::this_thread::yield();
    std::lock_guard<SpinLock> guard(smp_lock);
    std::lock_guard<SpinLock> inner(share.lock);
    for (int i = share.first_result; i < share.n_results; i++) {
        add_counters(s, share.results[i].counters);
        root_state.node_counts[share.results[i].index] += share.results[i].counters.nodes;
    }
    share.first_result = share.n_results = 0;
    results_waiting.store(0);
    if (share.snapshot) share.snapshot->in_use = 0;
    share.snapshot = nullptr;
}

bool join_root_share(int slot) {
    if (search_control.stop.load(std::memory_order_relaxed)) return false;
    Processor& p = processors[slot];
    Searcher* c;
    int b, alpha, depth, pass_first;
    {
        std::lock_guard<SpinLock> guard(smp_lock);
        if (p.state.load() != processor_wait) return false;
        std::lock_guard<SpinLock> inner(share.lock);
        if (!share.open || !share.snapshot || share.next >= share.count) return false;
        c = free_pool_searcher(slot);
        if (!c) return false;
        b = share.next++;
        if (share.next >= share.count) moves_left.store(false);
        alpha = share.alpha;
        pass_first = share.pass_first;
        depth = share.snapshot->stack[0].depth;
        c->in_use = 1;
        c->parent = nullptr;
        set_slot(*c, slot);
        c->stop.store(0, std::memory_order_relaxed);
        c->cutoff.store(0, std::memory_order_relaxed);
        c->joinable.store(0, std::memory_order_relaxed);
        c->n_workers = 0;
        for (Searcher*& w : c->workers) w = nullptr;
        clear_counters(*c);
        share.copies[share.n_copies++] = {c, b, alpha};
        copies_busy.fetch_add(1);
        p.searcher = c;
        p.state = processor_go;
    }
    // The copy is filled on this thread, outside the locks: until it splits nobody else
    // reads it, and the snapshot stays while a copy is busy.
    const Searcher& snap = *share.snapshot;
    copy_board(*c, snap);
    static_cast<NodeFrame&>(c->stack[0]) = snap.stack[0];
    copy_killers(*c, snap);
    SearchNode& root = c->stack[0];
    root.current_index = b;
    root.current_move = snap.stack[0].moves[b];
    root.moves[b] = root.current_move;
    make_root_move(*c, b - pass_first, root.current_move, depth, alpha);
    c->split_ply = c->ply;
    fresh_copy[slot].store(true, std::memory_order_relaxed);
    return true;
}

bool take_fresh_root_copy(int slot) { return fresh_copy[slot].exchange(false, std::memory_order_relaxed); }

bool is_root_copy(const Searcher& s) { return !s.parent && &s != main_searcher; }

void finish_root_copy(int slot, Searcher& c) {
    Processor& p = processors[slot];
    std::lock_guard<SpinLock> guard(smp_lock);
    {
        std::lock_guard<SpinLock> inner(share.lock);
        const int i = find_copy(&c);
        const RootCopy rc = share.copies[i];
        share.copies[i] = share.copies[--share.n_copies];
        RootResult& r = share.results[share.n_results++];
        r.index = rc.index;
        r.alpha = rc.alpha;
        r.score = -c.stack[1].best_score;
        r.stopped = c.stop.load(std::memory_order_relaxed) || search_control.stop.load(std::memory_order_relaxed);
        r.counters = c;
        results_waiting.fetch_add(1);
        copies_busy.fetch_sub(1);
    }
    c.in_use = 0;
    p.searcher = nullptr;
    if (p.state.load() == processor_go) p.state = processor_wait;
}

Searcher* best_root_copy_point(Searcher* best) {
    for (int i = 0; i < share.n_copies; i++) best = best_open_point(*share.copies[i].copy, best);
    return best;
}

bool root_moves_to_take() { return moves_left.load(std::memory_order_relaxed); }

int root_share_phase() {
    if (!share_open.load(std::memory_order_relaxed)) return idle_no_share;
    return moves_left.load(std::memory_order_relaxed) ? idle_root_moves_left : idle_root_tail;
}
