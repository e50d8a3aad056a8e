// knotlib-gen: builds bitbase files by retrograde analysis.
//   knotlib-gen [-d DIR] [-j THREADS] [--force] [--verify] [--all34] [ENDING ...]
// Endings are canonical names such as KQK or KRPKR; missing sub-endings are built too.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include "knotlib/kl_gen.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: knotlib-gen [-d DIR] [-j THREADS] [--force] [--verify] [--all34] [ENDING ...]\n"
                 "  ENDING names the men of both sides, kings first: KQK, KRPKR, KQKRP ...\n");
}

}  // namespace

// Collects options and endings first, then builds, then verifies, so a bad argument stops the run
// before any table is touched. The exit code is 2 for bad usage, 1 for a failed build or
// verification, 0 otherwise.
int main(int argc, char** argv) {
    kl::init_tables();
    kl::GenContext ctx;
    ctx.dir = ".";
    unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown. The default stops at 8 threads,
    // but -j can ask for more.
    ctx.threads = hw == 0 ? 1 : (hw > 8 ? 8 : int(hw));
    bool verify = false;
    std::vector<kl::Sig> wanted;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        // An option that needs a value but comes last fails this test, falls through to the ending
        // parser and is reported as a bad ending.
        if (!std::strcmp(a, "-d") && i + 1 < argc) {
            ctx.dir = argv[++i];
        } else if (!std::strcmp(a, "-j") && i + 1 < argc) {
            ctx.threads = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, which also ends up as one thread.
            if (ctx.threads < 1) ctx.threads = 1;
        } else if (!std::strcmp(a, "--force")) {
            ctx.force = true;
        } else if (!std::strcmp(a, "--verify")) {
            verify = true;
        } else if (!std::strcmp(a, "--quiet")) {
            ctx.quiet = true;
        } else if (!std::strcmp(a, "--all34")) {
            kl::Sig sigs[64];
            // One or two men besides the kings give 35 endings, well within the array.
            int n = kl::all_signatures(1, 2, sigs, 64);
            wanted.insert(wanted.end(), sigs, sigs + n);
        } else {
            kl::Sig sig;
            if (!kl::parse_ending(a, &sig)) {
                std::fprintf(stderr, "knotlib-gen: \"%s\" is not an ending of 3 to 5 men (e.g. KRPKR)\n", a);
                usage();
                return 2;
            }
            // The name is put in canonical order, so KRKQ is reported as stored under KQKR.
            if (std::strcmp(sig.name, a) != 0 && !ctx.quiet) std::printf("%s is stored as %s\n", a, sig.name);
            wanted.push_back(sig);
        }
    }
    if (wanted.empty()) {
        usage();
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    for (const kl::Sig& sig : wanted)
        if (!kl::ensure_table(ctx, sig)) return 1;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ctx.quiet) std::printf("tables ready in %.2fs with %d threads\n", secs, ctx.threads);
    int failures = 0;
    if (verify) {
        for (const kl::Sig& sig : wanted) {
            uint64_t checked = 0, errors = kl::verify_table(ctx, sig, &checked);
            auto it = ctx.tables.find(kl::material_key(sig.code, sig.n));
            // The larger of the two entries is halved, rounding down, and one is added: 18 and 19
            // both print as 10.
            std::printf("%-6s verified: %llu positions, %llu errors, longest win %u moves\n", sig.name,
                        (unsigned long long)checked, (unsigned long long)errors,
                        (it->second->longest[0] > it->second->longest[1] ? it->second->longest[0]
                                                                          : it->second->longest[1]) / 2 + 1);
            // Counts endings with errors, not the errors themselves.
            failures += errors != 0;
        }
    }
    std::fflush(stdout);
    return failures ? 1 : 0;
}
