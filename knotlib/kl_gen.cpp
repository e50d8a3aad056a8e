// Retrograde analysis. Positions are settled in rounds of rising distance d (plies):
// round d finds the wins in d (a move to a position lost in d - 1) and the losses in
// d (every move leads to a win, the longest in d - 1). Each position counts its
// not-yet-refuted moves into the same table; captures and promotions lead into
// smaller tables, which are settled already and enter as fixed outcomes.
#include "knotlib/kl_gen.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include "knotlib/kl_file.h"

namespace kl {

namespace {

// Stored values end at max_distance + 1 = 254, which leaves 255 free as a marker. It cannot match
// a round number either, since generate stops at 253.
constexpr uint8_t pending_loss = 255;     // working value: lost, distance in aux
constexpr uint8_t broken = 255;           // working count: no position at this index
constexpr uint8_t cannot_lose = 255;      // aux: a capture or promotion draws

using Clock = std::chrono::steady_clock;

// Threads draw ranges of 16384 from a shared counter until it passes n: 40000 items give 0..16384,
// 16384..32768 and 32768..40000. body may run several times on one thread, so it keeps totals per
// range and adds them to shared atomics. The joins make all results visible to the caller.
template <typename F>
void parallel_for(uint64_t n, int threads, F body) {
    constexpr uint64_t chunk = 1 << 14;
    std::atomic<uint64_t> next{0};
    auto work = [&]() {
        for (;;) {
            uint64_t from = next.fetch_add(chunk, std::memory_order_relaxed);
            if (from >= n) return;
            uint64_t to = from + chunk < n ? from + chunk : n;
            body(from, to);
        }
    };
    if (threads <= 1) {
        work();
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) pool.emplace_back(work);
    for (auto& t : pool) t.join();
}

// Positions in different ranges can share a predecessor, so two threads may touch the same byte at
// once; plain accesses would be a data race.
inline uint8_t load(uint8_t& x) { return std::atomic_ref<uint8_t>(x).load(std::memory_order_relaxed); }
inline void store(uint8_t& x, uint8_t v) { std::atomic_ref<uint8_t>(x).store(v, std::memory_order_relaxed); }
inline bool swap_if(uint8_t& x, uint8_t expected, uint8_t v) {
    return std::atomic_ref<uint8_t>(x).compare_exchange_strong(expected, v, std::memory_order_relaxed);
}

// Returns the new length. Moves that lead to symmetric images give the same index and must count
// once, both when init_position counts moves and when run_round takes them off; otherwise a count
// would reach zero too early or not at all.
int add_unique(int64_t* list, int n, int64_t x) {
    for (int i = 0; i < n; i++)
        if (list[i] == x) return n;
    list[n] = x;
    return n + 1;
}

bool in_check(const Pos& p) { return square_attacked(p, p.sq[p.side], 1 - p.side, occupancy(p)); }

// Only the codes matter here; the squares are distinct placeholders off the back ranks. n must be
// 1 to 3, because orient refuses bare kings and its result is not checked.
Sig canonical(const int* codes, int n) {
    Pos p;
    p.side = 0, p.n = n + 2;
    p.code[0] = 1, p.code[1] = 7, p.sq[0] = 0, p.sq[1] = 63;
    for (int i = 0; i < n; i++) p.code[2 + i] = codes[i], p.sq[2 + i] = 8 + i;
    Oriented o;
    orient(p, &o);
    return o.sig;
}

// Per side and index, val holds the stored value, with 0 for drawn or not yet settled; cnt the
// distinct quiet successors not yet refuted; aux what captures and promotions offer. aux is fixed
// after init_position, while val and cnt change during the rounds. Together they take six bytes
// per index.
struct Work {
    const GenContext& ctx;
    const Sig& sig;
    std::vector<uint8_t> val[2], cnt[2], aux[2];
    std::atomic<bool> missing{false};
    Work(const GenContext& c, const Sig& s) : ctx(c), sig(s) {
        for (int side = 0; side < 2; side++) {
            val[side].assign(sig.size, 0);
            cnt[side].assign(sig.size, 0);
            aux[side].assign(sig.size, 0);
        }
    }
};

// Moves of each position: in-table ones counted, the others summed up in aux.
uint8_t init_position(Work& w, int side, uint64_t index) {
    Pos p;
    uint8_t& cnt = w.cnt[side][index];
    uint8_t& aux = w.aux[side][index];
    uint8_t& val = w.val[side][index];
    if (!decode(w.sig, index, side, &p)) {
        cnt = broken;
        return 0;
    }
    Successor succ[128];
    int n = gen_successors(p, succ);
    // Mate gets value 1, distance 0, and seeds round 1. Stalemate stays 0, and cannot_lose keeps
    // the rounds from changing it.
    if (n == 0) {
        val = in_check(p) ? 1 : 0;
        aux = cannot_lose;
        return 0;
    }
    int64_t seen[128];
    int unique = 0, best_win = 0, worst_loss = 0;
    bool draw = false;
    for (int i = 0; i < n; i++) {
        if (succ[i].kind == 0) {
            unique = add_unique(seen, unique, index_of(w.sig, succ[i].pos));
            continue;
        }
        int v = raw_value(w.ctx, succ[i].pos);
        if (v < 0) {
            w.missing = true;
            continue;
        }
        if (v == 0) draw = true;
        else if (value_is_loss(uint8_t(v))) {
            int d = v;   // the successor's distance + 1
            if (best_win == 0 || d < best_win) best_win = d;
        } else if (v > worst_loss) {
            worst_loss = v;
        }
    }
    cnt = uint8_t(unique);
    // A successor's stored value is its distance + 1, which is exactly this position's distance
    // through that move. Captures into values 5 and 3 (lost in 4 and 2) give aux 3, a win in 3;
    // with only values 8 and 4 (won in 7 and 3) aux is 8, a loss in 8. A win outranks a draw, and
    // a draw a loss.
    if (best_win) aux = uint8_t(best_win);
    else if (draw) aux = cannot_lose;
    else aux = uint8_t(worst_loss);
    // No quiet move is left to refute, so no predecessor step would ever reach this position; the
    // first pass of round aux settles it.
    if (unique == 0 && !best_win && !draw) val = pending_loss;
    return aux == cannot_lose ? 0 : aux;
}

// An odd aux is a win by capture or promotion, so such a position cannot be lost. Even values are
// loss distances, and 0 means no such move exists.
bool can_lose(uint8_t aux) { return aux != cannot_lose && (aux & 1) == 0; }

// One round: settles the positions whose distance is d.
uint64_t run_round(Work& w, int d, int threads) {
    std::atomic<uint64_t> settled{0};
    const uint64_t size = w.sig.size;
    // Outcomes fixed by a capture or promotion.
    parallel_for(2 * size, threads, [&](uint64_t from, uint64_t to) {
        uint64_t count = 0;
        for (uint64_t k = from; k < to; k++) {
            int side = k >= size;
            uint64_t i = k - side * size;
            // An odd d is a win, taken only if no quiet move has won sooner; an even d is a loss,
            // final only once all quiet moves are refuted. Indexes without a position have aux 0
            // and never match, as d starts at 1.
            if (w.aux[side][i] != d) continue;
            uint8_t v = load(w.val[side][i]);
            if ((d & 1) ? v == 0 : v == pending_loss) store(w.val[side][i], uint8_t(d + 1)), count++;
        }
        settled += count;
    });
    // Predecessors of the positions settled in the last round.
    const bool last_lost = ((d - 1) & 1) == 0;
    parallel_for(2 * size, threads, [&](uint64_t from, uint64_t to) {
        uint64_t count = 0;
        Pos pred[128];
        int64_t seen[128];
        for (uint64_t k = from; k < to; k++) {
            int side = k >= size;
            uint64_t i = k - side * size;
            // Value d means distance d - 1, the last round's result. This pass writes only d + 1
            // or pending_loss, so it cannot pick up its own results.
            if (load(w.val[side][i]) != d) continue;
            Pos q;
            decode(w.sig, i, side, &q);
            int n = gen_predecessors(q, pred), unique = 0;
            for (int j = 0; j < n; j++) unique = add_unique(seen, unique, index_of(w.sig, pred[j]));
            int ps = 1 - side;
            for (int j = 0; j < unique; j++) {
                uint64_t pi = uint64_t(seen[j]);
                uint8_t& pv = w.val[ps][pi];
                if (last_lost) {
                    // Several lost successors may reach the same position; the exchange lets one
                    // thread settle it and count it once.
                    if (load(pv) == 0 && swap_if(pv, 0, uint8_t(d + 1))) count++;
                    continue;
                }
                if (load(pv) != 0 || !can_lose(w.aux[ps][pi])) continue;
                std::atomic_ref<uint8_t> c(w.cnt[ps][pi]);
                uint8_t old = c.load(std::memory_order_relaxed);
                // A failed exchange reloads old. Afterwards old is the count before this
                // decrement, so just the thread that took it from 1 to 0 goes on to write the
                // value.
                while (old > 0 && old != broken && !c.compare_exchange_weak(old, uint8_t(old - 1))) {}
                if (old != 1) continue;
                // The loss lasts as long as its longest defence. In round 4, aux 2 gives a loss in
                // 4, stored as 5; aux 6 means a capture holds out longer, so the position waits
                // for round 6.
                if (w.aux[ps][pi] <= d) store(pv, uint8_t(d + 1)), count++;
                else store(pv, pending_loss);
            }
        }
        settled += count;
    });
    return settled;
}

}  // namespace

GenContext::~GenContext() {
    for (auto& t : tables) delete t.second;
}

int raw_value(const GenContext& ctx, const Pos& p) {
    // Bare kings are a draw and must be answered before orient, which returns false for them. Any
    // -1 below means that no value can be given, which is different from the 0 of a draw.
    if (p.n == 2) return 0;
    Oriented o;
    if (!orient(p, &o)) return -1;
    auto it = ctx.tables.find(material_key(o.sig.code, o.sig.n));
    if (it == ctx.tables.end()) return -1;
    int64_t i = index_of(o.sig, o.pos);
    if (i < 0) return -1;
    return it->second->values[o.pos.side][uint64_t(i)];
}

// Endings one capture or one plain promotion away, each listed once. KPPK gives KPK, KQPK, KRPK,
// KBPK and KNPK, and its second pawn adds nothing new. Removing the last piece leaves bare kings,
// which need no table.
std::vector<Sig> dependencies(const Sig& sig) {
    std::vector<Sig> out;
    auto add = [&](const Sig& s) {
        for (const Sig& x : out)
            if (std::strcmp(x.name, s.name) == 0) return;
        out.push_back(s);
    };
    for (int i = 0; i < sig.n; i++) {
        int codes[max_pieces], k = 0;
        for (int j = 0; j < sig.n; j++)
            if (j != i) codes[k++] = sig.code[j];
        if (k > 0) add(canonical(codes, k));
        if (type_of(sig.code[i]) == pawn)
            for (int t = queen; t <= knight; t++) {
                int promoted[max_pieces];
                for (int j = 0; j < sig.n; j++) promoted[j] = sig.code[j];
                promoted[i] = t + 6 * colour_of(sig.code[i]);
                add(canonical(promoted, sig.n));
            }
    }
    return out;
}

namespace {

RawTable* generate(GenContext& ctx, const Sig& sig) {
    auto start = Clock::now();
    Work w(ctx, sig);
    std::atomic<int> max_pending{0};
    parallel_for(2 * sig.size, ctx.threads, [&](uint64_t from, uint64_t to) {
        int top = 0;
        for (uint64_t k = from; k < to; k++) {
            int side = k >= sig.size;
            int a = init_position(w, side, k - side * sig.size);
            if (a > top) top = a;
        }
        int seen = max_pending.load();
        while (top > seen && !max_pending.compare_exchange_weak(seen, top)) {}
    });
    if (w.missing) {
        std::fprintf(stderr, "knotlib-gen: %s: a sub-ending is missing\n", sig.name);
        return nullptr;
    }
    int d = 1;
    // settled starts at 1 so that the first round runs. An empty round is no reason to stop while
    // a capture distance lies ahead: with max_pending 6, rounds 4 to 6 still run after an empty
    // round 3.
    for (uint64_t settled = 1; settled || d <= max_pending; d++) {
        if (d > max_distance) {
            std::fprintf(stderr, "knotlib-gen: %s: distances beyond %d plies\n", sig.name, max_distance);
            return nullptr;
        }
        settled = run_round(w, d, ctx.threads);
    }
    RawTable* t = new RawTable;
    t->sig = sig;
    uint64_t wins[2] = {0, 0}, losses[2] = {0, 0}, legal[2] = {0, 0};
    for (int side = 0; side < 2; side++) {
        uint8_t last = 0;
        for (uint64_t i = 0; i < sig.size; i++) {
            uint8_t& v = w.val[side][i];
            if (w.cnt[side][i] == broken) {
                v = last;   // no position here: repeat the neighbour for the coder
                continue;
            }
            if (v == pending_loss) {
                std::fprintf(stderr, "knotlib-gen: %s: unsettled position\n", sig.name);
                delete t;
                return nullptr;
            }
            legal[side]++;
            if (value_is_win(v)) {
                wins[side]++;
                if (uint32_t(v - 1) > t->longest[side]) t->longest[side] = uint32_t(v - 1);
            } else if (value_is_loss(v)) {
                losses[side]++;
            }
            last = v;
        }
        t->values[side] = std::move(w.val[side]);
        w.cnt[side] = std::vector<uint8_t>();
        w.aux[side] = std::vector<uint8_t>();
    }
    double secs = std::chrono::duration<double>(Clock::now() - start).count();
    // Plies are turned into moves of the winning side, rounded up: 5 plies are 3 moves.
    if (!ctx.quiet)
        std::printf("%-6s generated in %7.2fs: %llu+%llu positions, White to move %llu won %llu lost, "
                    "longest win %u/%u moves\n",
                    sig.name, secs, (unsigned long long)legal[0], (unsigned long long)legal[1],
                    (unsigned long long)wins[0], (unsigned long long)losses[0], (t->longest[0] + 1) / 2,
                    (t->longest[1] + 1) / 2);
    std::fflush(stdout);
    return t;
}

bool load_raw(GenContext& ctx, const Sig& sig, const char* path, bool* present) {
    TableFile f;
    char why[128];
    *present = false;
    if (!read_table(path, sig, &f, why, sizeof why)) {
        if (std::strcmp(why, "missing") != 0) {
            std::fprintf(stderr, "knotlib-gen: %s: %s, generating it again\n", path, why);
            *present = true;
        }
        return false;
    }
    *present = true;
    RawTable* t = new RawTable;
    t->sig = sig;
    t->longest[0] = f.longest[0], t->longest[1] = f.longest[1];
    bool ok = true;
    for (int side = 0; side < 2 && ok; side++) {
        t->values[side].resize(sig.size);
        for (uint32_t b = 0; b < f.n_blocks && ok; b++) {
            int n;
            // Block b starts at value b * block_values, and the short last block ends at sig.size,
            // so n is not needed here.
            ok = read_block(f, side, b, t->values[side].data() + uint64_t(b) * block_values, &n);
        }
    }
    free_table(&f);
    if (!ok) {
        std::fprintf(stderr, "knotlib-gen: %s: damaged block, generating it again\n", path);
        delete t;
        return false;
    }
    ctx.tables[material_key(sig.code, sig.n)] = t;
    return true;
}

// Looks in memory, then on disk, and only then generates, after its dependencies are in memory for
// raw_value. The recursion ends because each dependency has fewer men or fewer pawns. force
// applies to the requested table alone; dependencies may come from disk.
bool ensure(GenContext& ctx, const Sig& sig, bool force) {
    uint32_t key = material_key(sig.code, sig.n);
    if (ctx.tables.count(key)) return true;
    char path[4096];
    if (!table_path(ctx.dir.c_str(), sig.name, path, sizeof path)) {
        std::fprintf(stderr, "knotlib-gen: directory name too long\n");
        return false;
    }
    bool present = false;
    if (!force && load_raw(ctx, sig, path, &present)) return true;
    for (const Sig& dep : dependencies(sig))
        if (!ensure(ctx, dep, false)) return false;
    RawTable* t = generate(ctx, sig);
    if (!t) return false;
    // The context owns the table from here, so it is released with the context even when writing
    // the file fails.
    ctx.tables[key] = t;
    const uint8_t* values[2] = {t->values[0].data(), t->values[1].data()};
    if (!write_table(path, sig, values, t->longest)) {
        std::fprintf(stderr, "knotlib-gen: cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

bool ensure_table(GenContext& ctx, const Sig& sig) { return ensure(ctx, sig, ctx.force); }

// Recomputes each value from the legal moves alone, quiet ones included, without the generator's
// counters. A move whose table is not loaded counts as an error, and an ending not loaded itself
// returns the largest uint64_t.
uint64_t verify_table(const GenContext& ctx, const Sig& sig, uint64_t* checked) {
    auto it = ctx.tables.find(material_key(sig.code, sig.n));
    if (it == ctx.tables.end()) return ~uint64_t(0);
    const RawTable& t = *it->second;
    std::atomic<uint64_t> errors{0}, total{0};
    parallel_for(2 * sig.size, ctx.threads, [&](uint64_t from, uint64_t to) {
        uint64_t bad = 0, seen = 0;
        Successor succ[128];
        for (uint64_t k = from; k < to; k++) {
            int side = k >= sig.size;
            uint64_t i = k - side * sig.size;
            Pos p;
            // Indexes without a position hold filler copied from a neighbour, so there is nothing
            // to compare.
            if (!decode(sig, i, side, &p)) continue;
            seen++;
            int n = gen_successors(p, succ);
            int best_win = 0, worst_loss = 0;
            bool draw = false;
            for (int m = 0; m < n; m++) {
                int v = raw_value(ctx, succ[m].pos);
                if (v < 0) { bad++; continue; }
                if (v == 0) draw = true;
                else if (value_is_loss(uint8_t(v))) { if (!best_win || v < best_win) best_win = v; }
                else if (v > worst_loss) worst_loss = v;
            }
            // Successors with values 3 and 5 (lost in 2 and 4) call for 4, a win in 3; if all are
            // won, with values 2 and 6, the answer is 7, a loss in 6.
            uint8_t expect;
            if (n == 0) expect = in_check(p) ? 1 : 0;
            else if (best_win) expect = uint8_t(best_win + 1);    // one ply more than the loss it leads to
            else if (draw) expect = 0;
            else expect = uint8_t(worst_loss + 1);
            if (t.values[side][i] != expect) {
                if (bad < 3) {
                    std::fprintf(stderr, "knotlib-gen: %s index %llu side %d holds %d, moves say %d\n", sig.name,
                                 (unsigned long long)i, side, t.values[side][i], expect);
                }
                bad++;
            }
        }
        errors += bad;
        total += seen;
    });
    if (checked) *checked = total;
    return errors;
}

}  // namespace kl
