// eval_pieces: mobility, outposts, seventh rank, open files, rooks behind passers, king attack.
#include <algorithm>

#include "board/attacks.h"
#include "eval/eval_terms.h"

namespace {

constexpr int minor_tropism[8] = {0, 5, 15, 10, 5, 0, 0, 0};
constexpr int queen_tropism[8] = {0, 0, 20, 20, 15, 5, 0, 0};
constexpr int rook_file_tropism[8] = {25, 25, 10, 5, 0, 0, 0, 0};
constexpr int open_file_bonus[13] = {0, 10, 20, 30, 50, 60, 70, 90, 100, 110, 130, 140, 150};
constexpr int seventh_bonus[18] = {0, 0, 30, 20, 80, 100, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};

constexpr uint64_t rank_bb(int r) { return 0xFFull << (8 * r); }

// Outpost values of a white knight by 0x88 square.
constexpr auto make_outposts() {
    struct Table { int v[128]; } t{};
    constexpr int rows[3][4] = {{8, 10, 10, 8}, {8, 16, 16, 8}, {8, 16, 16, 8}};   // ranks 4, 5, 6; files c-f
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 4; ++f) t.v[(r + 3) * 16 + f + 2] = rows[r][f];
    return t;
}
constexpr auto outpost_bonus = make_outposts();

// The tropism values by the 0x88 difference of a man's square and the enemy king's
// (as the distance table): one load instead of two.
struct TropismTable {
    int8_t minor[239], queen[239];
    constexpr TropismTable() : minor(), queen() {
        for (int i = 0; i < 239; ++i) {
            int d = distance_table.d[i];   // 8 only for differences no two squares have
            minor[i] = int8_t(d < 8 ? minor_tropism[d] : 0);
            queen[i] = int8_t(d < 8 ? queen_tropism[d] : 0);
        }
    }
};
constexpr TropismTable tropism_table;

inline int popcount(uint64_t x) { return __builtin_popcountll(x); }
inline uint8_t file_byte(const uint8_t* files, int f) { return f >= 0 && f <= 7 ? files[f] : 0; }

struct Attack {
    int32_t tropism = 0, units = 0, attackers = 0, open_files = 0, seventh = 0;
};

// Accumulates in locals and adds to the context at the end: stores through the
// context would alias the piece-list reads and be reloaded on every man.
template <int us>
Attack score_pieces(Searcher& s, EvalContext& c) {
    constexpr int them = 1 - us;
    constexpr int up = us == white ? 16 : -16;
    constexpr Piece own_pawn = us == white ? white_pawn : black_pawn;
    constexpr int code = 6 * us;
    const int32_t* sq = s.squares;
    const uint8_t* mine = c.file_pawns[us];
    const uint8_t* theirs = c.file_pawns[them];
    const PawnInfo& info = s.pawn_info;
    const uint8_t any_passed = info.passed_files[white] | info.passed_files[black];
    ScorePair score = {0, 0};
    int mobility = 0;   // counts alike in both phases: added once at the end
    Attack a;
    const bool attacking = c.attacks[us];

    uint64_t occupancy = s.occupied;
    uint64_t target = ~(s.pieces_bb[us] | s.pawns_bb[us]);
    Square ek = king_square(s, them);
    int ek64 = square64.of[ek];
    uint64_t zone = king_attacks[ek64];
    zone |= them == white ? zone << 8 : zone >> 8;   // one rank toward the attacker
    int ekf = file_of(ek);
    // A man on our seventh rank counts when the enemy king is on the eighth or a pawn on the seventh.
    const int seventh = us == white ? 6 : 1;
    const bool seventh_targets = rank_of(ek) == (us == white ? 7 : 0) || (s.pawns_bb[them] & rank_bb(seventh));

    auto attack_terms = [&](int square, uint64_t att, const int8_t* tropism, int weight) {
        if (!attacking) return;
        a.tropism += tropism[square - ek + 119];
        uint64_t hit = att & zone;
        if (hit) {
            a.attackers += 1;
            a.units += weight * popcount(hit);
        }
    };

    for (const PieceNode* n = s.list_head[white_knight + code]; n; n = n->next) {
        Square k = n->square;
        uint64_t att = knight_attacks[square64.of[k]];
        mobility += 4 * (popcount(att & target) - 4);
        attack_terms(k, att, tropism_table.minor, 1);

        int v = outpost_bonus.v[us == white ? k : k ^ 0x70];
        if (v > 0) {
            int f = file_of(k), r = rank_of(k);
            uint8_t ahead = us == white ? ranks_above(r) : ranks_below(r);
            if (((file_byte(theirs, f - 1) | file_byte(theirs, f + 1)) & ahead) == 0) {
                bool left = sq[k - up - 1] == own_pawn, right = sq[k - up + 1] == own_pawn;
                int bonus = (theirs[f] & ahead) ? ((left || right) ? 2 * v : v) : v + (left ? v : 0) + (right ? v : 0);
                score.mid += bonus;
                score.end += bonus / 2;
            }
        }
    }

    for (const PieceNode* n = s.list_head[white_bishop + code]; n; n = n->next) {
        Square b = n->square;
        uint64_t att = bishop_attacks(square64.of[b], occupancy);
        mobility += 5 * (popcount(att & target) - 6);
        attack_terms(b, att, tropism_table.minor, 1);
    }

    for (const PieceNode* n = s.list_head[white_rook + code]; n; n = n->next) {
        Square r = n->square;
        uint64_t att = rook_attacks(square64.of[r], occupancy);
        mobility += 3 * (popcount(att & target) - 7);
        attack_terms(r, att, tropism_table.minor, 2);
        if (rank_of(r) == seventh && seventh_targets) a.seventh += 2;

        int f = file_of(r), rank = rank_of(r);
        // Looked up only for an open or half-open file, about a third of the rooks.
        auto file_tropism = [&] {
            int gap = f - ekf;
            return rook_file_tropism[gap < 0 ? -gap : gap];
        };
        if (mine[f] == 0) {
            a.open_files += theirs[f] == 0 ? 2 : 1;
            a.tropism += file_tropism();
        } else if (theirs[f] == 0) {
            a.tropism += file_tropism() / 2;
        }

        // Behind a passed pawn of either colour, seen in that pawn's direction of travel.
        // One test for the common file with no passer of either colour.
        uint8_t bit = uint8_t(1 << f);
        if (any_passed & bit) {
            if ((info.passed_files[white] & bit) && rank < 31 - __builtin_clz(c.file_pawns[white][f])) {
                score.mid += 10;
                score.end += 20;
            }
            if ((info.passed_files[black] & bit) && rank > __builtin_ctz(c.file_pawns[black][f])) {
                score.mid += 10;
                score.end += 20;
            }
        }
    }

    for (const PieceNode* n = s.list_head[white_queen + code]; n; n = n->next) {
        Square q = n->square;
        uint64_t att = queen_attacks(square64.of[q], occupancy);
        mobility += popcount(att & target) - 13;
        attack_terms(q, att, tropism_table.queen, 4);
        if (rank_of(q) == seventh && seventh_targets) a.seventh += 3;
    }
    c.side[us].mid += score.mid + mobility;
    c.side[us].end += score.end + mobility;
    return a;
}

}  // namespace

int32_t king_attack_term(int32_t tropism, int32_t units, int32_t attackers) {
    if (attackers == 0) return 0;
    int64_t t = tropism + 9 * int64_t(units);
    if (attackers == 1) return int32_t(t / 4);
    if (attackers == 2) return int32_t(t / 2);
    int64_t weight = int64_t(1) << std::min(attackers - 1, 30);
    return int32_t(t * (weight - 1) / weight);
}

void eval_pieces(Searcher& s, EvalContext& c) {
    const Attack a[2] = {score_pieces<white>(s, c), score_pieces<black>(s, c)};

    int placement = seventh_bonus[std::min(a[white].seventh, 17)] - seventh_bonus[std::min(a[black].seventh, 17)] +
                    open_file_bonus[std::min(a[white].open_files, 12)] -
                    open_file_bonus[std::min(a[black].open_files, 12)];
    c.side[white].mid += placement;
    c.side[white].end += placement;

    // danger[0] belongs to the black king, danger[1] to the white king.
    if (c.attacks[black])
        c.side[black].mid += king_attack_term(a[black].tropism, a[black].units + s.pawn_info.danger[1], a[black].attackers);
    if (c.attacks[white])
        c.side[white].mid += king_attack_term(a[white].tropism, a[white].units + s.pawn_info.danger[0], a[white].attackers);
}
