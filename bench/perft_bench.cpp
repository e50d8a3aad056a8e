// Perft speed through the search's picker with every leaf made, beside the
// leaves per second of an outside engine's perft on the same positions, and the
// deep counts of the standard positions.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/perft.h"
#include "search/searcher.h"
#include "tools/uci_perft.h"

namespace {

// Measures how fast perft_count walks move trees on one shared board and checks its leaf counts
// against the totals in deep. main builds the tables and the board first, then times the first two
// positions and, if the reference engine answers, sets its speed beside ours. A second pass counts
// the whole of deep once. A wrong count in either pass clears all_ok, which decides the closing
// message and the exit code.
Searcher board;

// The result of one run; leaves stays -1 until a run fills it, which is how best_of recognises
// that it has nothing yet.
struct Timed {
    long long leaves = -1;
    double seconds = 0;
    // Zero seconds give a rate of 0 instead of a division by zero.
    double rate() const { return seconds > 0 ? leaves / seconds : 0; }
};

Timed own_perft(const char* fen, int depth) {
    Timed t;
    // The position is set up before the clock starts, so reading the FEN does not count as perft
    // time.
    set_fen(board, fen);
    auto t0 = std::chrono::steady_clock::now();
    t.leaves = perft_count(board, depth, false);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return t;
}

// Best of a few runs: the machine is shared, the fastest run is the least disturbed.
template <class F>
Timed best_of(int runs, F run) {
    Timed best;
    for (int i = 0; i < runs; i++) {
        Timed t = run();
        // The first run is taken whatever its rate, so even a result with rate 0 carries a real
        // leaf count.
        if (best.leaves < 0 || t.rate() > best.rate()) best = t;
    }
    return best;
}

struct Deep {
    const char* name;
    const char* fen;
    int depth;
    long long count;
};

constexpr Deep deep[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5, 164075551},
};

}  // namespace

int main(int argc, char** argv) {
    init_attack_tables();
    build_pst();
    init_searcher(board);
    const char* stockfish = argc > 1 ? argv[1] : "/usr/games/stockfish";
    // The start position has 20 legal moves, so a depth 1 count of 20 shows that the reference
    // engine answers. Otherwise the comparison is dropped and our own counts are still checked.
    bool have_sf = uci_perft(stockfish, deep[0].fen, 1) == 20;
    if (!have_sf) std::printf("no reference engine at %s: only our own figures\n", stockfish);

    bool all_ok = true;
    for (int i = 0; i < 2; i++) {
        const Deep& d = deep[i];
        Timed own = best_of(2, [&] { return own_perft(d.fen, d.depth); });
        std::printf("perft %-9s depth %d: %lld leaves, %.2f s, %.1f M leaves/s single-thread\n", d.name, d.depth,
                    own.leaves, own.seconds, own.rate() / 1e6);
        // Only our own count decides the verdict; the reference engine's count is printed but not
        // compared.
        if (own.leaves != d.count) all_ok = false;
        if (!have_sf) continue;
        Timed ref;
        ref.leaves = uci_perft(stockfish, d.fen, d.depth, &ref.seconds, 3);
        // A ratio above 1 means our perft is the faster one; 0 stands for a reference run without
        // a usable rate.
        std::printf("  stockfish go perft: %lld leaves, %.2f s, %.1f M leaves/s; ratio %.3f\n", ref.leaves,
                    ref.seconds, ref.rate() / 1e6, ref.rate() > 0 ? own.rate() / ref.rate() : 0.0);
    }

    std::printf("deep counts:\n");
    for (size_t i = 0; i < sizeof deep / sizeof deep[0]; i++) {
        const Deep& d = deep[i];
        Timed t = own_perft(d.fen, d.depth);
        bool ok = t.leaves == d.count;
        all_ok &= ok;
        std::printf("  %-10s depth %d: %lld %s\n", d.name, d.depth, t.leaves, ok ? "ok" : "MISMATCH");
    }
    std::printf("%s\n", all_ok ? "all counts match" : "COUNT MISMATCH");
    return all_ok ? 0 : 1;
}
