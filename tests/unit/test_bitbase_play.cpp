// Games played by the search against itself with the real bitbase library loaded:
// won endings are mated within the table's distance, drawn ones stay drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bitbase/bitbase.h"
#include "search_support.h"

namespace {

namespace fs = std::filesystem;

// Links the built library and every 3/4-men file into a scratch directory and loads it.
struct RealBitbases {
    fs::path dir;
    bool ok = false;
    RealBitbases() {
        const fs::path lib = fs::path(FAKE_EGBB_DIR) / ".." / "knotlib" / egbb_library_name;
        const fs::path files = fs::path(FIXTURES_DIR) / ".." / ".." / "run" / "egbb";
        if (!fs::exists(lib) || !fs::exists(files / "KBNK.knb")) return;
        char tmpl[] = "/tmp/vorlane_play_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        fs::create_symlink(fs::absolute(lib), dir / egbb_library_name);
        for (const auto& e : fs::directory_iterator(files))
            if (e.path().extension() == ".knb") fs::create_symlink(fs::absolute(e.path()), dir / e.path().filename());
        egbb_load_type = 1;
        ok = load_bitbases((dir.string() + "/").c_str(), 4 << 20) == 1;
    }
    ~RealBitbases() {
        egbb_loaded = 0;
        probe_egbb = nullptr;
        if (!dir.empty()) fs::remove_all(dir);
    }
};

int table_score(Searcher& s) {
    int score = 0;
    EXPECT_TRUE(probe_bitbases(s, &score));
    return score;
}

// Plays from fen until mate or max_plies; returns the plies played (-1: no mate). With
// keep_table the transposition table keeps what earlier moves stored, as in a game, and
// every move must take the table's distance one ply nearer to mate (counted in *wasted
// otherwise).
int self_play(const char* fen, int depth, int max_plies, bool* stayed_drawn, bool keep_table = false,
              int* wasted = nullptr) {
    static Searcher game;
    static bool ready = false;
    search_tables();
    if (!ready) init_searcher(game), ready = true;
    game.ply = 0;
    game.current_node = &game.stack[0];
    EXPECT_TRUE(set_fen(game, fen));
    *stayed_drawn = true;
    if (keep_table) clear_tt();
    for (int ply = 0; ply < max_plies; ply++) {
        if (legal_moves(game).empty()) return in_check(game) ? ply : -1;
        const int before = table_score(game);
        if (before != 0) *stayed_drawn = false;
        if (!keep_table) clear_tt();
        copy_board(*main_searcher, game);
        egbb_loaded = 1;
        ::testing::internal::CaptureStdout();
        Move m = find_best_move(*main_searcher, depth_request(depth, 1, true)).move;
        ::testing::internal::GetCapturedStdout();
        EXPECT_NE(m, 0u);
        if (!m) return -1;
        do_move(game, m);
        keep_history_room(game);
        if (wasted && before != 0 && !legal_moves(game).empty() && 2999 - std::abs(table_score(game)) != 2998 - std::abs(before)) {
            ADD_FAILURE() << fen << ": move " << ply + 1 << " left " << 2999 - std::abs(table_score(game))
                          << " plies to mate after " << 2999 - std::abs(before);
            ++*wasted;
        }
    }
    return legal_moves(game).empty() && in_check(game) ? max_plies : -1;
}

}  // namespace

TEST(BitbasePlay, WonEndingsAreMatedWithinTheTableDistance) {
    RealBitbases bb;
    if (!bb.ok) GTEST_SKIP() << "library or 3/4-men files not built";
    const char* fens[] = {
        "8/8/8/4k3/8/8/8/KQ6 w - - 0 1",    // KQK
        "8/8/8/4k3/8/8/8/KR6 w - - 0 1",    // KRK
        "8/8/8/3k4/8/8/8/KBN5 w - - 0 1",   // KBNK
        "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1",  // KPK, through the promotion
        "8/8/8/3K4/8/8/8/kq6 b - - 0 1",    // KQK with Black winning
    };
    for (const char* fen : fens) {
        Searcher& probe_board = board_at(fen, 2);
        egbb_loaded = 1;
        const int score = table_score(probe_board);
        ASSERT_GT(score, 2745) << fen;
        const int distance = 2999 - score;   // plies to mate with best play
        bool drawn;
        const int plies = self_play(fen, 5, distance + 2, &drawn);
        EXPECT_GE(plies, 0) << fen << ": no mate within " << distance + 2 << " plies";
        EXPECT_LE(plies, distance) << fen;
    }
}

// Searches that keep their table from move to move once wandered: scores shifted by the ply
// and table hits from other plies outweighed a ply of distance. Every move of the winner
// must keep the shortest mate, every move of the loser the longest.
TEST(BitbasePlay, EveryMoveOfAGameKeepsTheTableDistance) {
    RealBitbases bb;
    if (!bb.ok) GTEST_SKIP() << "library or 3/4-men files not built";
    const char* fens[] = {
        "k1K1b3/8/8/8/8/8/7n/8 b - - 0 1",   // KBNK, 65 plies
        "8/8/8/1k6/8/8/K5P1/8 w - - 0 1",    // KPK, 55 plies
        "8/8/8/8/8/2k5/1R6/K7 w - - 0 1",    // KRK, 31 plies
    };
    for (const char* fen : fens) {
        Searcher& probe_board = board_at(fen, 2);
        egbb_loaded = 1;
        const int distance = 2999 - table_score(probe_board);
        bool drawn;
        int wasted = 0;
        const int plies = self_play(fen, 8, distance + 20, &drawn, true, &wasted);
        EXPECT_EQ(plies, distance) << fen;
        EXPECT_EQ(wasted, 0) << fen;
    }
}

TEST(BitbasePlay, DrawnEndingsStayDrawn) {
    RealBitbases bb;
    if (!bb.ok) GTEST_SKIP() << "library or 3/4-men files not built";
    const char* fens[] = {
        "8/8/3k4/8/8/8/4P3/4K3 w - - 0 1",    // KPK, Black in time
        "8/8/8/4k3/8/2r5/8/K2R4 w - - 0 1",   // KRKR
        "k7/8/8/8/8/8/P7/K1B5 w - - 0 1",     // KBPK with the bishop of the wrong colour
    };
    for (const char* fen : fens) {
        Searcher& probe_board = board_at(fen, 2);
        egbb_loaded = 1;
        if (table_score(probe_board) != 0) continue;   // only drawn starts count here
        bool drawn;
        self_play(fen, 5, 40, &drawn);
        EXPECT_TRUE(drawn) << fen;
    }
}
