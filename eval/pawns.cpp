// eval_pawns: pawn structure, passed-pawn files and king shelter, with the pawn cache.
#include <cstring>

#include "board/attacks.h"
#include "eval/eval_terms.h"
#include "hash/caches.h"

ScorePair pawn_doubled = {8, 10};
ScorePair pawn_isolated_open = {15, 20};
ScorePair pawn_isolated = {10, 10};
ScorePair pawn_backward_open = {12, 8};
ScorePair pawn_backward = {6, 6};
ScorePair pawn_duo = {2, 4};

namespace {

constexpr int king_rank_danger[8] = {0, 1, 2, 3, 3, 3, 3, 3};
constexpr int king_file_danger[8] = {2, 1, 3, 4, 4, 2, 0, 1};
constexpr int missing_shelter_danger[8] = {0, 1, 4, 6, 4, 6, 7, 7};

constexpr uint64_t file_a_bb = 0x0101010101010101ull;
constexpr uint64_t file_h_bb = file_a_bb << 7;

inline uint8_t file_byte(const uint8_t* files, int f) { return f >= 0 && f <= 7 ? files[f] : 0; }

inline int count(const int32_t* sq, Square a, Square b, Piece p) { return (sq[a] == p) + (sq[b] == p); }
inline bool is_pawn(Piece p) { return p == white_pawn || p == black_pawn; }

// Score of one colour's pawns (added for that colour), setting its file masks. Out of
// line: the pawn cache answers nearly always, and inlined the loop crowds evaluate.
template <int us>
[[gnu::noinline]] ScorePair score_pawns(Searcher& s, const EvalContext& c) {
    constexpr int them = 1 - us;
    constexpr int up = us == white ? 16 : -16;
    constexpr Piece own = us == white ? white_pawn : black_pawn;
    constexpr Piece enemy = us == white ? black_pawn : white_pawn;
    const int32_t* sq = s.squares;
    const uint8_t* mine = c.file_pawns[us];
    const uint8_t* theirs = c.file_pawns[them];
    // The file masks gather in locals: byte stores through the record may alias any
    // load and would have the loop reload the file bytes and squares.
    uint8_t pawn_files = 0, passed_files = 0;
    ScorePair score = {0, 0};

    for (const PieceNode* n = s.list_head[own]; n; n = n->next) {
        Square p = n->square;
        int f = file_of(p), r = rank_of(p);
        uint8_t ahead = us == white ? ranks_above(r) : ranks_below(r);
        bool file_closed = ((mine[f] | theirs[f]) & ahead) != 0;
        pawn_files |= uint8_t(1 << f);

        if (mine[f] & (mine[f] - 1)) {
            score.mid -= pawn_doubled.mid;
            score.end -= pawn_doubled.end;
        }
        if (sq[p - 1] == own || sq[p + 1] == own) {
            score.mid += pawn_duo.mid;
            score.end += pawn_duo.end;
        } else if (file_byte(mine, f - 1) == 0 && file_byte(mine, f + 1) == 0) {
            const ScorePair& t = file_closed ? pawn_isolated : pawn_isolated_open;
            score.mid -= t.mid;
            score.end -= t.end;
        } else {
            int attackers = count(sq, p + up - 1, p + up + 1, enemy);
            int defenders = count(sq, p - up - 1, p - up + 1, own);
            bool backward = false;
            if (defenders <= attackers) {
                int rr = us == white ? r : 7 - r;
                bool supported = false;
                if (rr >= 3) {
                    // A pawn two ranks behind on a neighbouring file can still come up beside it.
                    Square l = p - up - 1, rt = p - up + 1;
                    supported = (sq[p - 2 * up - 1] == own && !is_pawn(sq[l]) &&
                                 count(sq, p - 2 * up - 2, p - 2 * up, own) >= count(sq, p - 2, p, enemy)) ||
                                (sq[p - 2 * up + 1] == own && !is_pawn(sq[rt]) &&
                                 count(sq, p - 2 * up, p - 2 * up + 2, own) >= count(sq, p, p + 2, enemy));
                }
                if (!supported)
                    backward = is_pawn(sq[p + up]) || sq[p + 2 * up - 1] == enemy ||
                               sq[p + 2 * up + 1] == enemy || attackers == defenders;
            }
            if (backward) {
                const ScorePair& t = file_closed ? pawn_backward : pawn_backward_open;
                score.mid -= t.mid;
                score.end -= t.end;
            }
        }

        uint8_t enemy_near = file_byte(theirs, f - 1) | theirs[f] | file_byte(theirs, f + 1);
        if ((enemy_near & ahead) == 0) {
            passed_files |= uint8_t(1 << f);
        } else if (!file_closed) {
            bool candidate = true;
            for (Square t = p + up; candidate && (us == white ? rank_of(t) <= 6 : rank_of(t) >= 1); t += up)
                if (count(sq, t - up - 1, t - up + 1, own) < count(sq, t + up - 1, t + up + 1, enemy))
                    candidate = false;
            if (candidate) {
                int v = passed_rank_value[us == white ? r : 7 - r];
                score.mid += v / 3;
                score.end += v / 2;
            }
        }
    }
    s.pawn_info.pawn_files[us] |= pawn_files;
    s.pawn_info.passed_files[us] |= passed_files;
    return score;
}

// The shelter of a king on a wing, by the pawns of the centre, middle and edge files
// on the king's second, third and fourth ranks: three bits per file, the second rank
// first for White (bits 1-3 of the file byte) and last for Black (bits 4-6), the index
// centre | middle << 3 | edge << 6. The term is -10 times the shelter value, the
// danger that of the files left bare.
struct ShelterTable {
    int8_t term[2][512];
    uint8_t danger[2][512];
    constexpr ShelterTable() : term(), danger() {
        constexpr int centre_value[5] = {0, 0, 2, 1, 1};
        constexpr int middle_value[5] = {0, 0, 4, 2, 1};
        constexpr int edge_value[5] = {0, 0, 3, 2, 1};
        for (int colour = white; colour <= black; ++colour) {
            // The lowest own pawn of a file's three bits: 2 on the second rank, 3 on the
            // third, 4 on the fourth, 0 none.
            auto lowest = [colour](int bits) {
                int second = colour == white ? 1 : 4, fourth = colour == white ? 4 : 1;
                return bits & second ? 2 : bits & 2 ? 3 : bits & fourth ? 4 : 0;
            };
            for (int i = 0; i < 512; ++i) {
                int lc = lowest(i & 7), lm = lowest((i >> 3) & 7), le = lowest(i >> 6);
                int shelter = centre_value[lc] + middle_value[lm] + edge_value[le];
                int missing = (lc == 0 ? 1 : 0) | (lm == 0 ? 2 : 0) | (le == 0 ? 4 : 0);
                if (lm != 2) shelter -= lc == 2 ? 1 : lc == 3 ? 3 : 4;
                term[colour][i] = int8_t(-10 * shelter);
                danger[colour][i] = uint8_t(missing_shelter_danger[missing]);
            }
        }
    }
};
constexpr ShelterTable shelter_table;

// Shelter fields of the king of colour us; index is the PawnInfo slot (0 black king, 1 white).
// The file bytes are read from the top for Black.
template <int us>
void king_shelter(Searcher& s, const EvalContext& c) {
    constexpr int them = 1 - us;
    constexpr int slot = us == white ? 1 : 0;
    Square k = king_square(s, us);
    Square other = king_square(s, them);
    int kf = file_of(k), krel = us == white ? rank_of(k) : 7 - rank_of(k);

    uint64_t enemy_pawns = s.pawns_bb[them];
    uint64_t enemy_attacks = us == white ? ((enemy_pawns >> 7) & ~file_a_bb) | ((enemy_pawns >> 9) & ~file_h_bb)
                                         : ((enemy_pawns << 7) & ~file_h_bb) | ((enemy_pawns << 9) & ~file_a_bb);
    int n = __builtin_popcountll(king_attacks[sq64(k)] & enemy_attacks);

    const uint8_t* own = c.file_pawns[us];
    const uint8_t* enemy = c.file_pawns[them];

    int term = 0, missing_danger = 0;
    if (kf <= 2 || kf >= 5) {
        int centre = kf <= 2 ? 2 : 5, middle = kf <= 2 ? 1 : 6, edge = kf <= 2 ? 0 : 7;
        constexpr int shift = us == white ? 1 : 4;
        int index = ((own[centre] >> shift) & 7) | ((own[middle] >> shift) & 7) << 3 | ((own[edge] >> shift) & 7) << 6;
        term = shelter_table.term[us][index];
        missing_danger = shelter_table.danger[us][index];
    }

    int file_gap = kf - file_of(other);
    if (file_gap > 2 || file_gap < -2) {
        int storm = 0;
        for (int f = kf - 1; f <= kf + 1; ++f) {
            uint8_t e = file_byte(enemy, f);
            // The enemy pawn nearest to our side, on its rank seen from our side.
            int rank = e == 0 ? 7 : us == white ? __builtin_ctz(e) : __builtin_clz(e) - 24;
            if (rank <= krel + 1) rank = 7;
            storm += 7 - rank;
        }
        term += 8 * storm;
    }

    if ((own[kf] | enemy[kf]) == 0) term += 20;
    if (kf > 0 && (own[kf - 1] | enemy[kf - 1]) == 0) term += 10;
    if (kf < 7 && (own[kf + 1] | enemy[kf + 1]) == 0) term += 10;

    PawnInfo& info = s.pawn_info;
    info.shelter[slot] = int8_t(term / 2);
    info.danger[slot] = uint8_t(king_rank_danger[krel] + king_file_danger[kf] + n + missing_danger);
    info.shelter_valid[slot] = 1;
}

inline PawnCacheEntry* pawn_entry(Searcher& s) {
    const SlotCaches& c = *s.caches;
    return c.pawn ? &c.pawn[pawn_cache_index(c, s.pawn_hash_key)] : nullptr;
}

}  // namespace

void build_file_pawns(const Board& b, EvalContext& c) {
    file_bytes(b.pawns_bb[white], c.file_pawns[white]);
    file_bytes(b.pawns_bb[black], c.file_pawns[black]);
}

void compute_shelter(Searcher& s, const EvalContext& c, bool need_white, bool need_black) {
    PawnInfo& info = s.pawn_info;
    info.shelter_king[white] = uint8_t(king_square(s, white));
    info.shelter_king[black] = uint8_t(king_square(s, black));
    info.shelter_valid[0] = info.shelter_valid[1] = 0;
    if (need_white) king_shelter<white>(s, c);
    if (need_black) king_shelter<black>(s, c);
}

ScorePair eval_pawns(Searcher& s, EvalContext& c) {
    bool need_white = c.attacks[black], need_black = c.attacks[white];
    PawnInfo& info = s.pawn_info;
    PawnCacheEntry* entry = pawn_entry(s);
    if (entry && entry->key == s.pawn_hash_key) {
        info = entry->info;
        if ((need_white || need_black) &&
            (info.shelter_king[white] != king_square(s, white) || info.shelter_king[black] != king_square(s, black) ||
             (need_white && !info.shelter_valid[1]) || (need_black && !info.shelter_valid[0])))
            compute_shelter(s, c, need_white, need_black);
        return {entry->pawn_mid, entry->pawn_end};
    }

    std::memset(&info, 0, sizeof info);
    ScorePair w = score_pawns<white>(s, c);
    ScorePair b = score_pawns<black>(s, c);
    ScorePair score = {w.mid - b.mid, w.end - b.end};
    compute_shelter(s, c, need_white, need_black);
    if (entry) {
        entry->key = s.pawn_hash_key;
        entry->info = info;
        entry->pawn_mid = int16_t(score.mid);
        entry->pawn_end = int16_t(score.end);
    }
    return score;
}
