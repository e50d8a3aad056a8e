// The engine's side of the bitbases: how a position becomes the library's probe call,
// when the search probes and how it adjusts the score; then the real library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bitbase/bitbase.h"
#include "test_support.h"

namespace {

struct ProbeCall {
    int args[9];
    int calls;
};
ProbeCall last_call;
int fake_answer = 0;

int recording_probe(int player, int w_king, int b_king, int piece1, int square1, int piece2, int square2,
                    int piece3, int square3) {
    int a[9] = {player, w_king, b_king, piece1, square1, piece2, square2, piece3, square3};
    std::memcpy(last_call.args, a, sizeof a);
    last_call.calls++;
    return fake_answer;
}

// Installs the recording stand-in for one test and takes it away afterwards.
struct FakeLibrary {
    FakeLibrary(int answer) {
        fake_answer = answer;
        last_call = {};
        probe_egbb = recording_probe;
        egbb_loaded = 1;
    }
    ~FakeLibrary() {
        probe_egbb = nullptr;
        egbb_loaded = 0;
        egbb_load_type = 1;
    }
};

void set_last_move(Searcher& s, Move m) {
    s.hply = 1;
    s.history[0].move = m;
}

}  // namespace

TEST(BitbaseProbe, MenGoInListOrderWithSixtyFourSquares) {
    FakeLibrary lib(123);
    // White: Ke1 Qd1 Pe2; Black: Ke8 Nd5. Pawns first, then queens, White before Black.
    Searcher& s = board_at("4k3/8/8/3n4/8/8/4P3/3QK3 w - - 0 1");
    int score = 0;
    EXPECT_TRUE(probe_bitbases(s, &score));
    EXPECT_EQ(score, 123);
    const int expect[9] = {0, 4, 60, white_pawn, 12, white_queen, 3, black_knight, 35};
    for (int i = 0; i < 9; i++) EXPECT_EQ(last_call.args[i], expect[i]) << "argument " << i;

    // Two kings and a white pawn on e2, Black to move.
    Searcher& k = board_at("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    EXPECT_TRUE(probe_bitbases(k, &score));
    const int expect_kpk[9] = {1, 4, 60, 6, 12, 0, 0, 0, 0};
    for (int i = 0; i < 9; i++) EXPECT_EQ(last_call.args[i], expect_kpk[i]) << "argument " << i;
}

TEST(BitbaseProbe, NotCoveredAndNotLoaded) {
    Searcher& s = board_at("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
    int score = 0;
    egbb_loaded = 0;
    probe_egbb = nullptr;
    EXPECT_FALSE(probe_bitbases(s, &score));
    EXPECT_EQ(score, 99999);
    FakeLibrary lib(99999);
    score = 0;
    EXPECT_FALSE(probe_bitbases(s, &score));
    EXPECT_EQ(score, 99999);
    // Six men never reach the library, whoever calls.
    Searcher& six = board_at("4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1");
    last_call.calls = 0;
    EXPECT_FALSE(probe_bitbases(six, &score));
    EXPECT_EQ(last_call.calls, 0);
}

TEST(BitbaseProbe, SearchProbesByPlyLimitMoveAndLoadType) {
    FakeLibrary lib(2900);
    Searcher& s = board_at("4k3/8/8/3n4/8/8/4P3/3QK3 w - - 0 1");   // five men
    const Move quiet = make_move(0x03, 0x13, white_queen);
    const Move push = make_move(0x14, 0x24, white_pawn);
    const Move capture = make_move(0x03, 0x33, white_queen, black_knight);
    struct Case { int ply, limit, load_type; Move last; bool probes; } cases[] = {
        {3, 3, 1, quiet, true},      // at the limit always
        {2, 3, 1, quiet, false},     // inside it only after captures, promotions, pawn moves
        {2, 3, 1, push, true},
        {2, 3, 1, capture, true},
        {2, 3, 1, 0, false},         // a null move changes nothing
        {4, 3, 1, quiet, false},     // beyond it five men need load type 3
        {4, 3, 3, quiet, true},
        {4, 3, 0, quiet, false},
    };
    for (const Case& c : cases) {
        s.ply = c.ply;
        egbb_load_type = c.load_type;
        set_last_move(s, c.last);
        s.egbb_probes = 0;
        int score = 0;
        EXPECT_EQ(search_probe(s, c.limit, &score), c.probes) << "ply " << c.ply << " limit " << c.limit;
        EXPECT_EQ(s.egbb_probes, c.probes ? 1 : 0);
        if (c.probes) {
            EXPECT_EQ(score, 2900 - 40 * c.ply - 40);
        }
    }
    s.ply = 0;
    s.hply = 0;

    // Beyond the limit four men are probed with load type 1.
    Searcher& four = board_at("4k3/8/8/8/8/8/4P3/3QK3 w - - 0 1");
    four.ply = 5;
    egbb_load_type = 1;
    int score = 0;
    EXPECT_TRUE(search_probe(four, 2, &score));
    four.ply = 0;

    // Six men: no probe at all.
    Searcher& six = board_at("4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1");
    EXPECT_FALSE(search_probe(six, 0, &score));
}

// A library's answer off the table's scale, or "mated" where the side to move has a
// move, is junk: not covered, and counted.
TEST(BitbaseProbe, JunkAnswersAreNotCoveredAndCounted) {
    const char* quiet = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    const char* check_with_moves = "R3k3/8/8/8/8/8/8/4K3 b - - 0 1";
    const char* mate = "R3k3/8/4K3/8/8/8/8/8 b - - 0 1";
    struct Case { const char* fen; int answer; bool taken; } cases[] = {
        {quiet, 0, true},     {quiet, 2998, true},           {quiet, -2998, true},       {quiet, 42, true},
        {quiet, 2999, false}, {quiet, -3000, false},         {quiet, 30000, false},      {quiet, -99998, false},
        {quiet, -2999, false}, {check_with_moves, -2999, false}, {mate, -2999, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + std::to_string(c.answer));
        FakeLibrary lib(c.answer);
        Searcher& s = board_at(c.fen);
        const int64_t rejected = egbb_rejected.load();
        int score = 0;
        EXPECT_EQ(probe_bitbases(s, &score), c.taken);
        EXPECT_EQ(score, c.taken ? c.answer : 99999);
        EXPECT_EQ(egbb_rejected.load() - rejected, c.taken ? 0 : 1);
    }
}

TEST(BitbaseProbe, SearchScoresMoveTowardZero) {
    Searcher& s = board_at("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    struct Case { int answer, ply, expect; } cases[] = {
        {2998, 0, 2958}, {2998, 63, 2998 - 2560}, {-2997, 2, -2997 + 120}, {0, 7, 0},
    };
    for (const Case& c : cases) {
        FakeLibrary lib(c.answer);
        s.ply = c.ply;
        int score = 1;
        ASSERT_TRUE(search_probe(s, c.ply, &score));
        EXPECT_EQ(score, c.expect);
    }
    s.ply = 0;
}

// The real library with the 3/4-men files from run/egbb, linked into a scratch
// directory (the library and its files are looked for in one place).
TEST(BitbaseProbe, RealLibraryAnswersFromItsFiles) {
    namespace fs = std::filesystem;
    const fs::path lib = fs::path(FAKE_EGBB_DIR) / ".." / "knotlib" / egbb_library_name;
    const fs::path files = fs::path(FIXTURES_DIR) / ".." / ".." / "run" / "egbb";
    if (!fs::exists(lib) || !fs::exists(files / "KQK.knb") || !fs::exists(files / "KPK.knb"))
        GTEST_SKIP() << "library or 3/4-men files not built";
    char tmpl[] = "/tmp/vorlane_egbb_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    fs::create_symlink(fs::absolute(lib), dir / egbb_library_name);
    for (const char* name : {"KQK.knb", "KPK.knb", "KRK.knb"}) fs::create_symlink(fs::absolute(files / name), dir / name);
    egbb_load_type = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(load_bitbases((dir.string() + "/").c_str(), 1 << 20), 1);
    testing::internal::GetCapturedStderr();   // the library names the endings it lacks
    egbb_loaded = 1;
    struct Case { const char* fen; int expect; } cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 w - - 0 1", 2998},     // Qb7 mates
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0},        // stalemate
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", -2999},    // mated
        {"8/8/8/8/8/1k6/2q5/K7 b - - 0 1", 2998},     // the same with the colours reversed
        {"8/8/8/8/8/8/1q6/K1k5 w - - 0 1", -2999},
        {"4k3/4P3/4K3/8/8/8/8/8 b - - 0 1", 0},       // stalemate by the pawn
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 2978},    // king on the sixth ahead of the pawn: mate in 11
        {"8/8/8/8/8/1k6/2q5/K1R5 w - - 0 1", 99999},  // KRKQ is not loaded
    };
    for (const Case& c : cases) {
        Searcher& s = board_at(c.fen);
        int score = 0;
        EXPECT_EQ(probe_bitbases(s, &score), c.expect != 99999) << c.fen;
        EXPECT_EQ(score, c.expect) << c.fen;
    }
    // Black to move must give way and loses: a loss in d plies scores -(2999 - d).
    Searcher& s = board_at("4k3/8/4K3/4P3/8/8/8/8 b - - 0 1");
    int score = 0;
    EXPECT_TRUE(probe_bitbases(s, &score));
    EXPECT_LE(score, -2746);
    EXPECT_GE(score, -2999);
    egbb_loaded = 0;
    probe_egbb = nullptr;
    fs::remove_all(dir);
}
