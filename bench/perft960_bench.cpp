// Chess960 perft: every start position and every position of random play in
// tests/fixtures/perft960.txt counted through the search's picker and compared with the
// reference counts, and the share of starts whose tree (to the fixture's depth) holds a
// legal castling move, so the comparison is seen to reach castling.
#include <chrono>
#include <cstdio>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/perft.h"
#include "search/searcher.h"
#include "tests/epd_positions.h"

namespace {

Searcher board;

// A legal castling move at some node of the tree to this depth (the leaves' moves not included).
bool castles_in_tree(Searcher& s, int depth) {
    SearchNode& n = *s.current_node;
    n.count = 0;
    gen_all(s);
    const int count = n.count;
    for (int i = 0; i < count; i++) {
        const Move m = s.current_node->moves[i];
        push_move(s, m);
        const bool legal = !attacked(s, s.player, king_square(s, s.opponent));
        const bool found = legal && (move_is_castle(m) || (depth > 1 && castles_in_tree(s, depth - 1)));
        pop_move(s);
        if (found) return true;
    }
    return false;
}

}  // namespace

int main() {
    init_attack_tables();
    build_pst();
    init_searcher(board);
    chess960 = true;
    const auto lines = read_perft_lines(FIXTURES_DIR "/perft960.txt");
    if (lines.size() < 960) {
        std::printf("perft960: fixture missing or short (%zu lines)\n", lines.size());
        return 1;
    }
    int wrong = 0, castling_starts = 0;
    long long leaves = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < lines.size(); i++) {
        const PerftLine& p = lines[i];
        if (!set_fen(board, p.fen.c_str())) {
            std::printf("refused: %s\n", p.fen.c_str());
            wrong++;
            continue;
        }
        const PerftCount& c = p.counts[0];
        const long long got = perft_count(board, c.depth, false);
        leaves += got;
        if (got != c.count) {
            std::printf("wrong: %s depth %d: %lld, reference %lld\n", p.fen.c_str(), c.depth, got, c.count);
            wrong++;
        }
        if (i < 960 && castles_in_tree(board, c.depth)) castling_starts++;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("perft960: %zu positions (960 starts at depth 4, %zu of random play), %lld leaves, %.1f s: %d wrong\n",
                lines.size(), lines.size() - 960, leaves, seconds, wrong);
    std::printf("perft960: castling legal at some node of the tree of %d of 960 starts (%.1f%%)\n", castling_starts,
                100.0 * castling_starts / 960);
    return wrong ? 1 : 0;
}
