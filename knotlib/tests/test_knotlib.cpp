// Checks of the generated 3/4-men tables and of the library built from them:
// every table against the move rules, the known longest wins, and the library's
// answers (any colour order, piece order, cache setting, thread count, damaged files).
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "knotlib/kl_file.h"
#include "knotlib/kl_gen.h"
#include "knotlib/knotlib.h"

namespace {

int passed = 0, failed = 0;

// Evaluates the condition once, counts it and carries on after a failure, so one run reports every
// broken check. The do-while makes it a single statement, usable in an unbraced if.
#define CHECK(cond, ...)                                              \
    do {                                                              \
        if (cond) {                                                   \
            passed++;                                                 \
        } else {                                                      \
            failed++;                                                 \
            std::printf("FAILED %s:%d: %s: ", __FILE__, __LINE__, #cond); \
            std::printf(__VA_ARGS__);                                 \
            std::printf("\n");                                        \
        }                                                             \
    } while (0)

using LoadFn = void (*)(char*, int, int);
using ProbeFn = int (*)(int, int, int, int, int, int, int, int, int);
// Entry points of the shared library, set by main through dlsym. The library answers through
// these, while the expected answers come from the code linked into this program.
LoadFn load_fn;
ProbeFn probe_fn;

// A position with the score the library must return for it.
struct Case {
    kl::Pos pos;   // as a caller would pass it: any colour order, any piece order
    int expect;
};

// The endings with one or two men besides the kings; main fills in the first n34 entries.
kl::Sig all34[64];
int n34;
// Holds the reference tables that expected scores are read from, so main must fill it before any
// case is made.
kl::GenContext ctx;

// Uses the same value-to-score conversion as the library, so a difference points to the lookup:
// orientation, index, file or cache.
int expected_score(const kl::Pos& p) {
    int v = kl::raw_value(ctx, p);
    return v < 0 ? kl::not_covered : kl::score_of_value(uint8_t(v));
}

// Expects the white king in entry 0 and the black king in entry 1. Later men become piece and
// square pairs, entry 4 landing in args[4] and args[5], and unused pairs stay 0.
int probe(const kl::Pos& p) {
    int args[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 2; i < p.n; i++) args[2 * (i - 2)] = p.code[i], args[2 * (i - 2) + 1] = p.sq[i];
    return probe_fn(p.side, p.sq[0], p.sq[1], args[0], args[1], args[2], args[3], args[4], args[5]);
}

// Random legal positions of the 3/4-men endings, with colours and pieces shuffled.
std::vector<Case> random_cases(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Case> out;
    while (int(out.size()) < count) {
        const kl::Sig& sig = all34[rng() % n34];
        kl::Pos p;
        p.side = int(rng() % 2);
        p.n = sig.n + 2;
        p.code[0] = 1, p.code[1] = 7;
        p.sq[0] = int(rng() % 64), p.sq[1] = int(rng() % 64);
        for (int i = 0; i < sig.n; i++) {
            p.code[2 + i] = sig.code[i];
            // Pawns are drawn from squares 8 to 55 only, which leaves out the first and last
            // ranks.
            p.sq[2 + i] = kl::type_of(sig.code[i]) == kl::pawn ? 8 + int(rng() % 48) : int(rng() % 64);
        }
        if (rng() % 2) {   // the same ending with the colours the other way round
            // Entry 0 must stay the white king, so the king squares trade places while their codes
            // stay. XOR with 56 mirrors the rank, taking square 4 to 60. With the side to move
            // flipped as well, the value of the position is unchanged.
            std::swap(p.sq[0], p.sq[1]);
            p.sq[0] ^= 56, p.sq[1] ^= 56;
            for (int i = 2; i < p.n; i++) p.code[i] = kl::swap_colour(p.code[i]), p.sq[i] ^= 56;
            p.side ^= 1;
        }
        // Shuffles entries 2 and up, leaving the kings in place. For i = 3 the partner is 2 +
        // rng() % 2, either 2 or 3, so a man may also stay where it is.
        for (int i = p.n - 1; i > 2; i--) {
            int j = 2 + int(rng() % unsigned(i - 1));
            std::swap(p.code[i], p.code[j]);
            std::swap(p.sq[i], p.sq[j]);
        }
        if (!kl::position_is_legal(p)) continue;
        out.push_back({p, expected_score(p)});
    }
    return out;
}

void check_tables() {
    for (int i = 0; i < n34; i++) {
        const kl::Sig& sig = all34[i];
#ifdef KNOTLIB_QUICK
        // The quick build keeps every ending with one man besides the kings, and just these two of
        // the larger ones.
        if (sig.n > 1 && std::strcmp(sig.name, "KQKR") != 0 && std::strcmp(sig.name, "KPKP") != 0) continue;
#endif
        // Requiring checked > 0 keeps a verification that visited nothing from passing as sound.
        uint64_t checked = 0, errors = kl::verify_table(ctx, sig, &checked);
        CHECK(errors == 0 && checked > 0, "%s: %llu of %llu positions break the rules", sig.name,
              (unsigned long long)errors, (unsigned long long)checked);
    }
    // Longest wins counted in the winner's moves, not in plies.
    struct Known { const char* name; unsigned moves; } known[] = {
        {"KQK", 10}, {"KRK", 16}, {"KBBK", 19}, {"KBNK", 33}, {"KQKR", 35}, {"KRKN", 40}, {"KPK", 28}, {"KQKQ", 13},
    };
    for (const Known& k : known) {
        kl::Sig sig;
        kl::sig_from_name(k.name, &sig);
        // at() throws for an absent key, so this relies on main having made every 3/4-men table
        // first.
        const kl::RawTable* t = ctx.tables.at(kl::material_key(sig.code, sig.n));
        // The longest line may start with either side to move. Rounding up gives the winner's
        // moves both ways: 19 plies with the winner to move and 20 with the loser to move are both
        // 10 moves.
        unsigned plies = t->longest[0] > t->longest[1] ? t->longest[0] : t->longest[1];
        CHECK((plies + 1) / 2 == k.moves, "%s: longest win %u moves, expected %u", k.name, (plies + 1) / 2, k.moves);
    }
}

void check_scores() {
    // Win scores stay positive after the search's largest ply adjustment.
    CHECK(kl::score_of_value(1) == -2999, "mated");
    // Stored value 2 is a distance of 1, which is odd and so a win: 2999 - 1 = 2998.
    CHECK(kl::score_of_value(2) == 2998, "mate in one");
    // At the 253 plies named in knotlib.h this is 2999 - 253 - 2560 = 186, still a win.
    CHECK(kl::score_of_value(kl::max_distance + 1) - 40 * 64 > 0, "longest win at ply 63");
    CHECK(kl::score_of_value(0) == 0, "draw");
}

void check_library(const char* dir) {
    // Load type 1 with a 4 MiB cache: the 3/4-men endings and nothing larger, which the 5-men
    // check below depends on.
    load_fn(const_cast<char*>(dir), 4 << 20, 1);
    std::vector<Case> cases = random_cases(40000, 7);
    int wrong = 0, covered = 0;
    for (const Case& c : cases) {
        int got = probe(c.pos);
        // Counted separately because an answer of not_covered would agree with an expectation of
        // not_covered; all cases must really be answered.
        covered += got != kl::not_covered;
        // The count goes up only when the answer differs, and the first five differences are
        // printed.
        if (got != c.expect && wrong++ < 5)
            std::printf("probe side %d wk %d bk %d: %d, expected %d\n", c.pos.side, c.pos.sq[0], c.pos.sq[1], got,
                        c.expect);
    }
    CHECK(wrong == 0 && covered == int(cases.size()), "%d wrong answers, %d covered", wrong, covered);

    // White: Kb6 Qc7, Black: Ka8 to move... mated? No: Qc7 does not check a8.
    // Black Ka8, White Kb6 Qb7: mated, Black to move.
    CHECK(probe_fn(1, 41, 56, 2, 49, 0, 0, 0, 0) == -2999, "mated KQK");
    // The queen on c7 (50) mates next move on b7, a distance of one ply. With Black to move in the
    // same position there is no check and no move, hence the 0 below.
    CHECK(probe_fn(0, 41, 56, 2, 50, 0, 0, 0, 0) == 2998, "mate in one KQK");
    CHECK(probe_fn(1, 41, 56, 2, 50, 0, 0, 0, 0) == 0, "stalemate KQK");
    CHECK(probe_fn(0, 4, 60, 0, 0, 0, 0, 0, 0) == 0, "bare kings");
    CHECK(probe_fn(0, 4, 60, 2, 4, 0, 0, 0, 0) == kl::not_covered, "two men on one square");
    CHECK(probe_fn(0, 4, 60, 2, 52, 0, 0, 0, 0) == kl::not_covered, "side not to move in check");
    CHECK(probe_fn(0, 4, 12, 0, 0, 0, 0, 0, 0) == kl::not_covered, "kings touching");
    CHECK(probe_fn(0, 4, 60, 6, 0, 0, 0, 0, 0) == kl::not_covered, "pawn on the first rank");
    CHECK(probe_fn(0, 4, 60, 7, 30, 0, 0, 0, 0) == kl::not_covered, "a third king");
    CHECK(probe_fn(0, 4, 60, 2, 64, 0, 0, 0, 0) == kl::not_covered, "square off the board");
    // Two rooks and a pawn besides the kings make five men, which load type 1 does not read.
    CHECK(probe_fn(0, 4, 60, 3, 0, 9, 63, 6, 12) == kl::not_covered, "5 men with load type 1");
    CHECK(probe_fn(2, 4, 60, 2, 20, 0, 0, 0, 0) == kl::not_covered, "bad side");
    // Pairs may come in any order and with gaps.
    int a = probe_fn(0, 4, 60, 3, 0, 9, 63, 0, 0), b = probe_fn(0, 4, 60, 0, 0, 9, 63, 3, 0);
    CHECK(a == b && a != kl::not_covered, "piece order %d %d", a, b);

    // Eight threads at once give the same answers as one.
    std::atomic<int> thread_wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 8; t++)
        pool.emplace_back([&, t]() {
            // Starts 0 to 7 with a step of 3 make the threads overlap: case 6 is probed by threads
            // 0, 3 and 6. Shared blocks are thus read and filled by several threads at once.
            for (size_t i = size_t(t); i < cases.size(); i += 3)
                if (probe(cases[i].pos) != cases[i].expect) thread_wrong++;
        });
    // All probes must have ended before the next load_fn, which frees the tables and the cache
    // they read.
    for (auto& th : pool) th.join();
    CHECK(thread_wrong == 0, "%d wrong answers from 8 threads", thread_wrong.load());

    // Without a cache the answers are the same.
    load_fn(const_cast<char*>(dir), 0, 1);
    wrong = 0;
    for (size_t i = 0; i < 3000; i++) wrong += probe(cases[i].pos) != cases[i].expect;
    CHECK(wrong == 0, "%d wrong answers without a cache", wrong);

    // Load type 0: nothing is covered.
    load_fn(const_cast<char*>(dir), 4 << 20, 0);
    // Also shows that a new load drops the tables of the one before, since this case was answered
    // until now.
    CHECK(probe(cases[0].pos) == kl::not_covered, "load type 0");
}

// Copies a file, optionally damaged. A positive cut is the number of bytes kept, and flip is the
// offset of a byte to get one bit inverted, with -1 for none. flip must lie inside the bytes kept.
bool copy_file(const std::string& from, const std::string& to, long cut, long flip) {
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::vector<unsigned char> bytes;
    int c;
    while ((c = std::fgetc(in)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(in);
    if (cut > 0) bytes.resize(size_t(cut));
    if (flip >= 0) bytes[size_t(flip)] ^= 0x10;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    // Buffered bytes may not be written until the close, so its result decides whether the copy
    // succeeded.
    return std::fclose(out) == 0;
}

void check_damaged_files(const char* dir) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/knotlib_test_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    std::string d = tmpl, src = dir;
    CHECK(copy_file(src + "/KQK.knb", d + "/KQK.knb", 0, 900), "copy");      // one bit changed
    CHECK(copy_file(src + "/KRK.knb", d + "/KRK.knb", 1000, -1), "copy");    // truncated
    CHECK(copy_file(src + "/KPK.knb", d + "/KPK.knb", 0, -1), "copy");       // sound
    load_fn(const_cast<char*>(d.c_str()), 1 << 20, 1);
    // The same position scored 2998 with the intact file, so the refusal comes from the changed
    // bit.
    CHECK(probe_fn(0, 41, 56, 2, 50, 0, 0, 0, 0) == kl::not_covered, "corrupted KQK is not used");
    CHECK(probe_fn(0, 41, 56, 3, 50, 0, 0, 0, 0) == kl::not_covered, "truncated KRK is not used");
    // White to move with king e3, pawn e2 and the black king on e8. It shows that two damaged
    // neighbours do not keep a good file from loading.
    kl::Pos kpk = {0, 3, {1, 7, 6, 0, 0}, {20, 60, 12, 0, 0}};
    CHECK(probe(kpk) == expected_score(kpk) && probe(kpk) != kl::not_covered, "sound KPK still answers");
    std::string cmd = "rm -rf " + d;
    CHECK(std::system(cmd.c_str()) == 0, "clean up");
}

// A table path that names a directory or a FIFO: refused at once with that reason,
// neither read as a huge file nor waited on.
void check_files_that_are_no_files() {
    char tmpl[] = "/tmp/knotlib_test_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    std::string d = tmpl;
    // Any ending will do, since the path is refused for what it is and not for what it contains.
    const kl::Sig& sig = all34[0];
    char path[4352], why[128];
    CHECK(kl::table_path(d.c_str(), sig.name, path, sizeof path), "path");
    kl::TableFile t;
    CHECK(mkdir(path, 0755) == 0, "mkdir");
    CHECK(!kl::read_table(path, sig, &t, why, sizeof why), "a directory is read as a table");
    CHECK(std::strcmp(why, "not a regular file") == 0, "directory: %s", why);
    // The same path is used for each kind of entry, so each must be removed before the next is
    // made.
    CHECK(rmdir(path) == 0, "rmdir");
    // Nothing opens the writing end, so an ordinary blocking open for reading would hang the test
    // here instead of failing it.
    CHECK(mkfifo(path, 0644) == 0, "mkfifo");
    CHECK(!kl::read_table(path, sig, &t, why, sizeof why), "a FIFO is read as a table");
    CHECK(std::strcmp(why, "not a regular file") == 0, "FIFO: %s", why);
    CHECK(unlink(path) == 0, "unlink");
    CHECK(!kl::read_table(path, sig, &t, why, sizeof why) && std::strcmp(why, "missing") == 0, "missing: %s", why);
    // rmdir succeeds only on an empty directory, so this also shows that nothing was left behind.
    CHECK(rmdir(d.c_str()) == 0, "clean up");
}

}  // namespace

int main() {
    kl::init_tables();
    const char* dir = KNOTLIB_EGBB_DIR;
    ctx.dir = dir;
    ctx.threads = 4;
    ctx.quiet = true;
    n34 = kl::all_signatures(1, 2, all34, 64);
    // Puts every table into ctx and its file into dir. It has to finish before check_library,
    // which has the library read those same files.
    for (int i = 0; i < n34; i++)
        if (!kl::ensure_table(ctx, all34[i])) {
            std::printf("cannot read or make %s\n", all34[i].name);
            return 1;
        }
    void* lib = dlopen(KNOTLIB_PATH, RTLD_LAZY);
    if (!lib) {
        std::printf("cannot open %s\n", KNOTLIB_PATH);
        return 1;
    }
    load_fn = reinterpret_cast<LoadFn>(dlsym(lib, "load_egbb_5men"));
    probe_fn = reinterpret_cast<ProbeFn>(dlsym(lib, "probe_egbb_5men"));
    if (!load_fn || !probe_fn) {
        std::printf("entry points missing\n");
        return 1;
    }
    check_scores();
    // The reference tables are checked against the move rules before the library is compared with
    // them.
    check_tables();
    check_library(dir);
    check_damaged_files(dir);
    check_files_that_are_no_files();
    std::printf("%d passed, %d failed\n", passed, failed);
    // The exit status is 1 as soon as one check has failed, so a calling script can tell.
    return failed ? 1 : 0;
}
