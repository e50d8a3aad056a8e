// knotlib-bench DIR [LOAD_TYPE]: probes per second through the library's entry
// points, from one thread and from eight, on random legal positions of the endings
// whose files are in DIR.
#include <dlfcn.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "knotlib/kl_file.h"

namespace {

using LoadFn = void (*)(char*, int, int);
using ProbeFn = int (*)(int, int, int, int, int, int, int, int, int);

// Arguments of one library probe in call order: side to move, the two king squares, then up to
// three pairs of piece code and square. Pairs that are not needed stay zero, so a lone queen fills
// a[3] and a[4] only.
struct Probe { int a[9]; };

// Draws random placements and keeps the legal ones until count is reached, choosing only endings
// whose file can be opened. The generator has a fixed seed, so the same set of files gives the
// same positions in every run.
std::vector<Probe> positions(const char* dir, int load_type, int count) {
    kl::Sig sigs[128];
    int n = kl::all_signatures(1, load_type >= 3 ? 3 : 2, sigs, 128), present = 0;
    std::vector<kl::Sig> have;
    for (int i = 0; i < n && i < 128; i++) {
        char path[4096];
        kl::table_path(dir, sigs[i].name, path, sizeof path);
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            have.push_back(sigs[i]);
            present++;
        }
    }
    std::vector<Probe> out;
    // Must come before the loop below, which takes a remainder by have.size().
    if (have.empty()) return out;
    std::mt19937 rng(1);
    while (int(out.size()) < count) {
        const kl::Sig& sig = have[rng() % have.size()];
        kl::Pos p;
        p.side = int(rng() % 2), p.n = sig.n + 2;
        p.code[0] = 1, p.code[1] = 7, p.sq[0] = int(rng() % 64), p.sq[1] = int(rng() % 64);
        for (int i = 0; i < sig.n; i++) {
            p.code[2 + i] = sig.code[i];
            // Pawns get squares 8 to 55 only, since one on the first or last rank would be
            // rejected as illegal anyway.
            p.sq[2 + i] = kl::type_of(sig.code[i]) == kl::pawn ? 8 + int(rng() % 48) : int(rng() % 64);
        }
        if (!kl::position_is_legal(p)) continue;
        Probe q = {{p.side, p.sq[0], p.sq[1], 0, 0, 0, 0, 0, 0}};
        for (int i = 2; i < p.n; i++) q.a[3 + 2 * (i - 2)] = p.code[i], q.a[4 + 2 * (i - 2)] = p.sq[i];
        out.push_back(q);
    }
    return out;
}

// Probes per second over the first `used` positions: all of them for scattered
// probes (mostly cache misses), a few thousand for a search's hot set.
double rate(ProbeFn probe, const std::vector<Probe>& ps, size_t used, int threads, int per_thread) {
    std::atomic<long long> hits{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&, t]() {
            // Each thread counts locally and adds to the shared atomic once, so the timed loop
            // does not contend for it.
            long long h = 0;
            for (int i = 0; i < per_thread; i++) {
                // The stride of 7 shares no factor with 200000 or 2000, so a thread visits every
                // position before repeating one. The second term spreads the starting points: with
                // 2000 positions, thread 1 starts at 729.
                const Probe& q = ps[(size_t(i) * 7 + size_t(t) * 104729) % used];
                int r = probe(q.a[0], q.a[1], q.a[2], q.a[3], q.a[4], q.a[5], q.a[6], q.a[7], q.a[8]);
                h += r != 99999;
            }
            hits += h;
        });
    // The lambdas hold references to locals of this function, so every thread has to finish before
    // it goes on. Thread start-up and joining are part of the measured time.
    for (auto& th : pool) th.join();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (hits == 0) std::fprintf(stderr, "no probe was answered\n");
    return double(threads) * per_thread / secs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: knotlib-bench DIR [LOAD_TYPE] (DIR holds the library and the files)\n");
        return 2;
    }
    kl::init_tables();
    std::string dir = argv[1];
    int load_type = argc > 2 ? std::atoi(argv[2]) : 1;
    // A process can only load a library of its own word size, hence the choice by pointer width.
    std::string lib = dir + "/" + (sizeof(void*) == 8 ? "knotlib64.so" : "knotlib.so");
    void* h = dlopen(lib.c_str(), RTLD_LAZY);
    if (!h) {
        std::fprintf(stderr, "cannot open %s\n", lib.c_str());
        return 1;
    }
    // dlsym returns an untyped address, so nothing checks that LoadFn and ProbeFn match the
    // library's real signatures.
    auto load = reinterpret_cast<LoadFn>(dlsym(h, "load_egbb_5men"));
    auto probe = reinterpret_cast<ProbeFn>(dlsym(h, "probe_egbb_5men"));
    if (!load || !probe) return 1;
    std::vector<Probe> ps = positions(dir.c_str(), load_type, 200000);
    if (ps.empty()) {
        std::fprintf(stderr, "no bitbase files in %s\n", dir.c_str());
        return 1;
    }
    for (int cache_mb : {4, 64}) {
        auto t0 = std::chrono::steady_clock::now();
        // The size is passed in bytes as an int: 64 << 20 is 67108864.
        load(const_cast<char*>(dir.c_str()), cache_mb << 20, load_type);
        double load_secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const size_t hot = 2000;
        // 300000 probes over 200000 positions go through the whole set one and a half times.
        double one = rate(probe, ps, ps.size(), 1, 300000);
        double eight = rate(probe, ps, ps.size(), 8, 300000);
        // Ten passes over the 2000 positions; the rate is dropped on purpose.
        rate(probe, ps, hot, 1, 20000);   // fill the cache with the hot set
        double hot_one = rate(probe, ps, hot, 1, 2000000);
        double hot_eight = rate(probe, ps, hot, 8, 2000000);
        std::printf("knotlib probes, load type %d, cache %d MB (loaded in %.2fs):\n"
                    "  scattered positions: %10.0f/s from 1 thread, %10.0f/s from 8 threads\n"
                    "  a hot set of %zu:   %10.0f/s from 1 thread, %10.0f/s from 8 threads\n",
                    load_type, cache_mb, load_secs, one, eight, hot, hot_one, hot_eight);
    }
    return 0;
}
