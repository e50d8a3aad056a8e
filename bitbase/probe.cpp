// Turning a position into the bitbase library's probe call, and the search's probe.
#include "bitbase/bitbase.h"
#include "board/mate_scores.h"
#include "board/movegen.h"
#include "board/search_records.h"

std::atomic<int64_t> egbb_rejected{0};

namespace {

constexpr int not_covered = 99999;
constexpr int table_mated = -bitbase_win_base;       // the side to move is mated: a loss in 0 plies
constexpr int table_best_win = bitbase_win_base - 1; // a mate with its next move

// The side to move, in check, has no evasion. The list goes on the next node, which the
// caller does not use yet (probes come before a node's moves).
bool mated(Searcher& s) {
    if (!in_check(s) || s.current_node >= &s.stack[max_ply - 1]) return false;
    SearchNode* const here = s.current_node;
    s.current_node = here + 1;
    s.current_node->count = 0;
    gen_evasions(s);
    const bool none = s.current_node->count == 0;
    s.current_node = here;
    return none;
}

// What a library may answer: a draw, a win or loss within the table's scale, a mate
// only where the side to move has no move. Anything else is junk, not a position's value.
bool answer_holds(Searcher& s, int r) {
    if (r < table_mated || r > table_best_win) return false;
    return r != table_mated || mated(s);
}

// The order in which the men other than the kings are handed to the library.
constexpr Piece probe_order[10] = {white_pawn, white_knight, white_bishop, white_rook, white_queen,
                                   black_pawn, black_knight, black_bishop, black_rook, black_queen};

}  // namespace

bool probe_bitbases(Searcher& s, int* score) {
    *score = not_covered;
    ProbeEgbbFn probe = probe_egbb;
    if (egbb_loaded.load(std::memory_order_relaxed) != 1 || !probe) return false;
    int args[6] = {0, 0, 0, 0, 0, 0};
    int n = 0;
    for (Piece code : probe_order)
        for (const PieceNode* node = s.list_head[code]; node; node = node->next) {
            if (n == 3) return false;   // more than five men: three pairs cannot hold them
            args[2 * n] = code;
            args[2 * n + 1] = sq64(node->square);
            n++;
        }
    int r = probe(s.player, sq64(king_square(s, white)), sq64(king_square(s, black)), args[0], args[1], args[2],
                  args[3], args[4], args[5]);
    if (r == not_covered) return false;
    if (!answer_holds(s, r)) {
        egbb_rejected.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    *score = r;
    return true;
}

bool search_probe_loaded(Searcher& s, int ply_limit, int* score) {
    if (s.men_total > 5) return false;
    const int ply = s.ply;
    bool wanted;
    if (ply == ply_limit) {
        wanted = true;
    } else if (ply < ply_limit) {
        // Inside the limit only after moves that change the material or the pawns.
        Move m = s.hply > 0 ? s.history[s.hply - 1].move : 0;
        wanted = m != 0 && (move_is_capture(m) || move_is_promotion(m) || piece_type[move_piece(m)] == pawn);
    } else {
        wanted = egbb_load_type > 0 && (s.men_total <= 4 || egbb_load_type == 3);
    }
    if (!wanted) return false;
    int v;
    if (!probe_bitbases(s, &v)) return false;
    s.egbb_probes++;
    // Nearer results score higher: move the score toward 0 by the ply.
    const int shift = ply_distance(ply);
    if (v > 0) v -= shift;
    else if (v < 0) v += shift;
    *score = v;
    return true;
}
