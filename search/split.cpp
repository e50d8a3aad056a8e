// Split points and the worker loop: idle threads get copies of a node's Searcher, draw
// the node's moves one at a time from its owner, and merge back; the last copy to finish
// carries on with the owner on its own thread.
#include "search/split.h"

#include <chrono>
#include <thread>

#include "hash/tt.h"
#include "search/picker.h"
#include "search/poll.h"
#include "search/root_record.h"
#include "search/search.h"
#include "search/split_root.h"
#include "search/threads.h"
#include "search/time_control.h"

namespace {

constexpr int max_split_workers = max_processors;   // waiting threads taken per split point
constexpr int pool_size = searcher_pool_size;
constexpr int pool_part = (pool_size - 1) / max_processors;   // pool Searchers a slot tries first

// Split points that may still have moves for a thread that joins late: a hint that lets
// waiting threads leave smp_lock alone while there is nothing to join.
OwnLine<std::atomic<int32_t>> joinable_line{{0}};
std::atomic<int32_t>& joinable_points = joinable_line.value;

// The picker's last stage (bad captures) and the evasions in check leave too few moves
// to share.
inline bool last_picker_stage(PickerStage stage) { return stage >= picking_bad_captures; }

// The bounds and best result of one side of a split node, handed to the other.
void take_result(SearchNode& to, const SearchNode& from) {
    to.best_score = from.best_score;
    to.best_move = from.best_move;
    to.hash_flag = from.hash_flag;
    to.alpha = from.alpha;
    to.beta = from.beta;
}

}  // namespace

void copy_killers(Searcher& to, const Searcher& from) {
    for (int p = 0; p < max_ply; p++) {
        to.stack[p].killer[0] = from.stack[p].killer[0];
        to.stack[p].killer[1] = from.stack[p].killer[1];
    }
}

void close_split_point(Searcher& s) {
    if (s.joinable.exchange(0, std::memory_order_relaxed)) joinable_points.fetch_sub(1, std::memory_order_relaxed);
}

// Each slot looks in its own part of the pool first: a copy that this thread ran before
// is still in its caches.
Searcher* free_pool_searcher(int slot) {
    const int first = 1 + slot * pool_part;
    for (int k = 0; k < pool_size - 1; k++) {
        Searcher& candidate = searcher_pool[1 + (first - 1 + k) % (pool_size - 1)];
        if (!candidate.in_use) return &candidate;
    }
    return nullptr;
}

namespace {

void open_split_point(Searcher& s) {
    if (!s.joinable.exchange(1, std::memory_order_relaxed)) joinable_points.fetch_add(1, std::memory_order_relaxed);
}

// Under smp_lock (and the owner's lock once the split node is shared). A copy for slot
// i, or nullptr when the pool is exhausted.
Searcher* attach_copy(Searcher& owner, int i) {
    Searcher* c = free_pool_searcher(i);
    if (!c) return nullptr;
    // A thread may carry on with an owner whose copies run on any slot, so copies are kept
    // by place, not by slot: two copies of one owner can never take the same entry.
    int place = 0;
    while (owner.workers[place]) place++;
    copy_board(*c, owner);
    for (int p = 0; p <= owner.ply; p++) static_cast<NodeFrame&>(c->stack[p]) = owner.stack[p];
    copy_killers(*c, owner);
    SearchNode& split = c->stack[owner.ply];
    split.pv_length = owner.ply;
    split.best_move = 0;
    split.count = 0;
    split.current_index = 0;
    c->parent = &owner;
    set_slot(*c, i);
    c->stop.store(0, std::memory_order_relaxed);
    c->cutoff.store(0, std::memory_order_relaxed);
    c->joinable.store(0, std::memory_order_relaxed);
    c->split_ply = owner.ply;
    c->in_use = 1;
    c->n_workers = 0;
    for (Searcher*& w : c->workers) w = nullptr;
    clear_counters(*c);
    c->worker_index = place;
    processors[i].searcher = c;
    owner.workers[place] = c;
    owner.n_workers++;
    return c;
}

// Under smp_lock: a split that cannot go ahead gives its copies back untouched.
void detach_all(Searcher& owner) {
    for (Searcher*& c : owner.workers) {
        if (!c) continue;
        c->in_use = 0;
        processors[c->processor_id].searcher = nullptr;
        c = nullptr;
    }
    owner.n_workers = 0;
    processors[owner.processor_id].searcher = &owner;
}

void release(Searcher& c) { c.in_use = 0; }

}  // namespace

Searcher* best_open_point(Searcher& s, Searcher* best) {
    if (s.n_workers == 0) return best;
    if (s.joinable.load(std::memory_order_relaxed) && !s.stop.load(std::memory_order_relaxed) &&
        !s.cutoff.load(std::memory_order_relaxed) && (!best || s.current_node->depth > best->current_node->depth))
        best = &s;
    for (Searcher* c : s.workers)
        if (c) best = best_open_point(*c, best);
    return best;
}

namespace {

// Under smp_lock. Slot 0 works below the root copies only while the main Searcher waits
// for them: else the main Searcher, done on another thread, would wait for slot 0 to
// come back from a whole root move (and a split there would overwrite its resume).
bool slot_may_help(int slot, const Searcher& owner) {
    if (slot != 0) return true;
    const Searcher* top = &owner;
    while (top->parent) top = top->parent;
    return top == main_searcher || main_waits_for_root();
}

}  // namespace

bool join_split_point(int slot) {
    if (search_control.stop.load(std::memory_order_relaxed)) return false;
    Processor& p = processors[slot];
    std::lock_guard<SpinLock> guard(smp_lock);
    if (p.state.load() != processor_wait) return false;
    Searcher* owner = best_open_point(*main_searcher, nullptr);
    if (slot != 0 || main_waits_for_root()) owner = best_root_copy_point(owner);
    if (!owner) return false;
    std::lock_guard<SpinLock> inner(owner->lock);
    if (!attach_copy(*owner, slot)) return false;
    p.state = processor_go;
    return true;
}

namespace {

// Slot 0 is the thread that watches the clock and reads the input; while it waits for
// work the time limits still end the search on time and commands are carried out.
void wait_for_work(Processor& p, int slot) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto sampled = start;
    int64_t by_cause[idle_causes] = {};
    int spins = 0;
    auto polled = start;
    while (p.state.load() == processor_wait) {
        const int cause = root_share_phase();
        if (slot != 0 && root_moves_to_take() && join_root_share(slot)) break;
        if (slot == 0 && root_wait_over()) {
            std::lock_guard<SpinLock> guard(smp_lock);
            if (p.state.load() == processor_wait) p.state = processor_resume;
            break;
        }
        if (joinable_points.load(std::memory_order_relaxed) > 0 && join_split_point(slot)) break;
        std::this_thread::yield();
        const auto now = clock::now();
        by_cause[cause] += std::chrono::duration_cast<std::chrono::nanoseconds>(now - sampled).count();
        sampled = now;
        // Every 64 spins, or each millisecond: on a loaded machine one yield may take a
        // whole time slice, and 64 of them far longer than a poll interval.
        if (slot == 0 && (++spins >= 64 || now - polled >= std::chrono::milliseconds(1))) {
            spins = 0;
            polled = now;
            // Waiting for the root helpers, the main Searcher stands at the root: input
            // may be read as while it searches. Waiting for the copies of a split point,
            // only merges change it (under smp_lock), and no command reads what they
            // write: input is read too, or a stop waits for the copies' whole subtrees.
            if (main_waits_for_root()) {
                poll_search(*main_searcher);
            } else {
                check_time_while_waiting();
                if (!search_control.stop.load(std::memory_order_relaxed)) poll_while_waiting();
            }
        }
    }
    const auto waited = clock::now() - start;
    idle_us[slot].fetch_add(std::chrono::duration_cast<std::chrono::microseconds>(waited).count(),
                            std::memory_order_relaxed);
    for (int c = 0; c < idle_causes; c++)
        if (by_cause[c]) idle_cause_us[c].fetch_add(by_cause[c] / 1000, std::memory_order_relaxed);
}

enum WorkEnd : int { back_to_root, back_to_loop };

// Runs s (and whatever this thread carries on with) until the thread has nothing left:
// back to the root search (slot 0, main Searcher done) or back to the dispatch loop.
WorkEnd run_work(int slot, Searcher* s, SearchEntry from) {
    Processor& p = processors[slot];
    for (;;) {
        if (!search_node(*s, from)) {   // split: go on with this thread's new copy
            s = p.searcher.load();
            from = entry_dispatch;
            continue;
        }
        if (Searcher* owner = s->parent) {
            std::lock_guard<SpinLock> guard(smp_lock);
            {
                std::lock_guard<SpinLock> inner(owner->lock);
                merge_copy(*s);
            }
            release(*s);
            if (owner->n_workers == 0) close_split_point(*owner);
            if (owner->n_workers != 0) {
                // Slot 0 may already have been handed the main Searcher back (resume).
                if (p.state.load() == processor_go) {
                    p.searcher = nullptr;
                    p.state = processor_wait;
                }
                return back_to_loop;
            }
            owner->cutoff.store(0, std::memory_order_relaxed);
            p.searcher = owner;
            set_slot(*owner, slot);
            s = owner;
            from = entry_split_done;
            continue;
        }
        if (is_root_copy(*s)) {
            finish_root_copy(slot, *s);
            return back_to_loop;
        }
        if (slot == 0) return back_to_root;
        // The main Searcher finished on this thread: slot 0 takes it back to the root.
        std::lock_guard<SpinLock> guard(smp_lock);
        set_slot(*s, 0);
        processors[0].searcher = s;
        processors[0].state = processor_resume;
        p.searcher = nullptr;
        p.state = processor_wait;
        return back_to_loop;
    }
}

}  // namespace

int check_split(Searcher& s) {
    const SearchNode& n = *s.current_node;
    const int depth_limit = smp_depth.load(std::memory_order_relaxed);
    // A copy never splits its split node again; the main Searcher may split the node its
    // own work started at (a reply to a root move).
    const bool own_split_node = s.parent && s.ply == s.split_ply;
    if (plies(n.depth) <= depth_limit || n_idle.load(std::memory_order_relaxed) <= 0 ||
        s.stop.load(std::memory_order_relaxed) || own_split_node || last_picker_stage(n.stage))
        return 0;
    std::lock_guard<SpinLock> guard(smp_lock);
    if (n_idle.load(std::memory_order_relaxed) <= 0) return 0;
    const int threads = n_processors.load(std::memory_order_relaxed);
    for (int i = 0; i < threads && s.n_workers < max_split_workers; i++)
        if (processors[i].state.load() == processor_wait && slot_may_help(i, s)) attach_copy(s, i);
    if (s.n_workers == 0) return 0;
    if (!attach_copy(s, s.processor_id)) {
        detach_all(s);
        return 0;
    }
    s.splits++;
    open_split_point(s);
    for (Searcher* c : s.workers)
        if (c) processors[c->processor_id].state = processor_go;
    return 1;
}

int next_split_move(Searcher& c) {
    Searcher& owner = *c.parent;
    SearchNode& cn = *c.current_node;
    std::lock_guard<SpinLock> guard(owner.lock);
    SearchNode& pn = *owner.current_node;
    const Move m = next_move(owner);
    if (!m) {
        close_split_point(owner);
        return 0;
    }
    cn.count = pn.count;
    cn.current_index = pn.current_index;
    cn.current_move = m;
    cn.moves[pn.current_index - 1] = m;
    cn.scores[pn.current_index - 1] = pn.scores[pn.current_index - 1];
    cn.stage = pn.stage;
    pn.legal_moves++;
    cn.legal_moves = pn.legal_moves;
    if (cn.best_score > pn.best_score) {
        take_result(pn, cn);
    } else if (cn.best_score < pn.best_score) {
        take_result(cn, pn);
        cn.best_move = 0;   // a copy only claims a best move it found itself
    }
    return 1;
}

void merge_copy(Searcher& c) {
    Searcher& owner = *c.parent;
    add_counters(owner, c);
    c.ply = owner.ply;
    c.hply = owner.hply;
    c.current_node = &c.stack[c.ply];
    const SearchNode& cn = *c.current_node;
    SearchNode& pn = *owner.current_node;
    if (cn.best_score > pn.best_score) take_result(pn, cn);
    if (cn.best_move == pn.best_move) {
        if (cn.hash_flag == exact) {
            for (int i = c.ply; i < cn.pv_length; i++) pn.pv[i] = cn.pv[i];
            pn.pv_length = cn.pv_length;
        }
        copy_killers(owner, c);
    }
    owner.workers[c.worker_index] = nullptr;
    owner.n_workers--;
}

// Under smp_lock, which every change of a workers list holds too; the copies' own locks
// are not needed, and nested ones taken in turn would order pool Searchers both ways.
void stop_copies(Searcher& s) {
    for (Searcher* c : s.workers) {
        if (!c) continue;
        if (c->n_workers > 0) stop_copies(*c);
        close_split_point(*c);
        c->stop.store(1, std::memory_order_relaxed);
    }
}

void signal_cutoff(Searcher& c) {
    Searcher& owner = *c.parent;
    std::lock_guard<SpinLock> guard(smp_lock);
    if (owner.cutoff.load(std::memory_order_relaxed)) return;
    stop_copies(owner);
    close_split_point(owner);
    owner.cutoff.store(1, std::memory_order_relaxed);
    owner.bad_splits++;
}

long long main_searcher_nodes() {
    std::lock_guard<SpinLock> guard(smp_lock);
    return (long long)main_searcher->nodes;
}

void worker_loop(int slot) {
    Processor& p = processors[slot];
    Searcher* s = p.searcher.load();
    if (s && p.state.load() == processor_go) {
        s->split_ply = s->ply;
        if (run_work(slot, s, entry_node) == back_to_root) return;
    }
    for (;;) {
        switch (p.state.load()) {
            case processor_starting:
                p.state = processor_sleep;
                break;
            case processor_sleep:
                // Woken by the store that ends the sleep (set_workers, stop_thread): a
                // search starts its helpers at once, not at their next poll.
                p.state.wait(processor_sleep);
                break;
            case processor_wait:
                {
                    std::lock_guard<SpinLock> guard(smp_lock);
                    n_idle++;
                }
                wait_for_work(p, slot);
                {
                    std::lock_guard<SpinLock> guard(smp_lock);
                    n_idle--;
                }
                break;
            case processor_go:
                if (run_work(slot, p.searcher.load(), take_fresh_root_copy(slot) ? entry_node : entry_dispatch) ==
                    back_to_root)
                    return;
                break;
            case processor_dead:
                return;
            case processor_resume:
                p.state = processor_go;
                return;
            default:
                break;
        }
    }
}
