// eval_passers: passed pawns, pawn races, king proximity in pawn endings, pawns against a lone knight.
#include "eval/eval_terms.h"

namespace {

constexpr int king_proximity[8] = {0, 20, 60, 100, 140, 140, 140, 140};

// The king parts of a passer's value by its relative rank: v * (9 - dk) / 16 for our
// king's distance dk and v * df / 12 for the enemy king's file distance df, against
// pieces; / 12 and / 8 against few (fewer than 9 points).
struct PasserKingTable {
    int16_t own[2][8][8];    // [few][rank][dk]
    int16_t file[2][8][8];   // [few][rank][df]
    constexpr PasserKingTable() : own(), file() {
        for (int rr = 0; rr < 8; ++rr)
            for (int d = 0; d < 8; ++d) {
                int v = passed_rank_value[rr];
                own[0][rr][d] = int16_t(v * (9 - d) / 16);
                file[0][rr][d] = int16_t(v * d / 12);
                own[1][rr][d] = int16_t(v * (9 - d) / 12);
                file[1][rr][d] = int16_t(v * d / 8);
            }
    }
};
constexpr PasserKingTable passer_king;

struct PasserTotals {
    int32_t total[2];
    int32_t race[2];   // fewest moves to promote that the enemy king cannot stop; 7 none
};

template <int us>
void score_passers(Searcher& s, const EvalContext& c, PasserTotals& out) {
    constexpr int them = 1 - us;
    constexpr int up = us == white ? 16 : -16;
    constexpr Piece own = us == white ? white_pawn : black_pawn;
    const int32_t* sq = s.squares;
    Square our_king = king_square(s, us), their_king = king_square(s, them);
    int their_material = s.piece_material[them];
    uint8_t files = s.pawn_info.passed_files[us];

    while (files) {
        int f = __builtin_ctz(files);
        files &= files - 1;
        uint8_t column = c.file_pawns[us][f];
        int r = us == white ? 31 - __builtin_clz(column) : __builtin_ctz(column);   // most advanced
        int rr = us == white ? r : 7 - r;
        Square p = r * 16 + f;
        int v = passed_rank_value[rr];

        int t = (sq[p - 1] == own || sq[p + 1] == own) ? 2 * v : v;
        if (sq[p + up] != empty) t -= v / 2;
        if (sq[p - up - 1] == own || sq[p - up + 1] == own) t += v / 4;
        int dk = square_distance(our_king, p);
        int df = file_of(their_king) - f;
        df = df < 0 ? -df : df;
        const bool few = their_material < 9;
        t += passer_king.own[few][rr][dk] + passer_king.file[few][rr][df];
        if (their_material == 0) {
            // Race: can the lone king catch the pawn?
            int moves = 7 - rr + (s.player == them ? 1 : 0);
            Square promote = (us == white ? 7 : 0) * 16 + f;
            for (Square a = p + up; ; a += up) {
                if (sq[a] != empty) ++moves;
                if (a == promote) break;
            }
            if (rr == 1 && sq[p + up] == empty && sq[p + 2 * up] == empty) --moves;
            s.current_node->eval_flags |= eval_unsettled;
            if (moves < square_distance(their_king, promote) && moves < out.race[us]) out.race[us] = moves;
        }
        out.total[us] += t;
    }
}

// Span of the files in a file mask (highest minus lowest).
int file_span(uint8_t files) { return (31 - __builtin_clz(files)) - __builtin_ctz(files); }

}  // namespace

int32_t eval_passers(Searcher& s, const EvalContext& c) {
    PasserTotals t = {{0, 0}, {7, 7}};
    score_passers<white>(s, c, t);
    score_passers<black>(s, c, t);
    if (t.race[white] < t.race[black]) t.total[white] += 600;
    if (t.race[black] < t.race[white]) t.total[black] += 600;

    const PawnInfo& info = s.pawn_info;
    if ((s.piece_material[white] == 0 || s.piece_material[black] == 0) &&
        (info.pawn_files[white] | info.pawn_files[black])) {
        uint8_t files = info.pawn_files[white] | info.pawn_files[black];
        int sum = 0, n = 0;
        for (int f = 0; f < 8; ++f)
            if (files & (1 << f)) sum += f + 1, ++n;
        // The centre is counted 1 to 8 while the king files run 0 to 7.
        int centre = sum / n;
        int dw = centre - file_of(king_square(s, white));
        int db = centre - file_of(king_square(s, black));
        dw = dw < 0 ? -dw : dw;
        db = db < 0 ? -db : db;
        // |dw - db| never exceeds the kings' file distance, so the index stays below 8.
        if (db > dw) t.total[white] += king_proximity[db - dw];
        else t.total[black] += king_proximity[dw - db];
    }

    for (int us = white; us <= black; ++us) {
        int them = 1 - us;
        if (s.pawn_count[us] == 0 || s.piece_material[them] != 3 || s.man_count[white_knight + 6 * them] != 1)
            continue;
        bool spread = file_span(info.pawn_files[us]) > 2;
        t.total[us] += info.passed_files[us] ? (spread ? 50 : 25) : (spread ? 25 : 12);
    }
    return t.total[white] - t.total[black];
}
