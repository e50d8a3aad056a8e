// Geometry, signatures, indexing and move generation for small endings.
#include "knotlib/kl_core.h"
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kl {

namespace {

// A letter's position is its type number, from K at 1 to P at 6. Name parsing searches from offset
// 2, so neither the filler nor the king can match as a piece.
const char type_letters[] = "_KQRBNP";

uint64_t king_att[64], knight_att[64], pawn_att[2][64];
uint64_t between_bb[64][64];
uint8_t xf[8][64];                 // the eight symmetries of the board
// A square on either long diagonal has two such symmetries and any other square has one, so three
// entries leave room for the end mark.
int8_t valid_t[64][3];             // symmetries that bring a white king into a1-d1-d4, -1 ends
int16_t kk_free[64][64];           // pawnless king pairs (white king in the triangle), -1 if none
int16_t kk_pawn[64][64];           // king pairs with the white king on files a-d
// The way back from a pair number to the two king squares, used by decode.
uint8_t kk_free_sq[462][2], kk_pawn_sq[1806][2];
std::once_flag init_once;

bool in_triangle(int sq) { return file_of(sq) <= 3 && rank_of(sq) <= file_of(sq); }
// Number of king steps between two squares. It is 0 for equal squares, so a test for <= 1 rejects
// kings on the same square as well as adjacent ones.
int distance(int a, int b) {
    int df = file_of(a) - file_of(b), dr = rank_of(a) - rank_of(b);
    if (df < 0) df = -df;
    if (dr < 0) dr = -dr;
    return df > dr ? df : dr;
}

void build_tables() {
    for (int s = 0; s < 64; s++) {
        int f = file_of(s), r = rank_of(s);
        king_att[s] = knight_att[s] = pawn_att[0][s] = pawn_att[1][s] = 0;
        for (int df = -2; df <= 2; df++)
            for (int dr = -2; dr <= 2; dr++) {
                int nf = f + df, nr = r + dr;
                if (nf < 0 || nf > 7 || nr < 0 || nr > 7 || (df == 0 && dr == 0)) continue;
                int t = nr * 8 + nf;
                if (df >= -1 && df <= 1 && dr >= -1 && dr <= 1) king_att[s] |= bit(t);
                if (df * df + dr * dr == 5) knight_att[s] |= bit(t);
                if ((df == 1 || df == -1) && dr == 1) pawn_att[0][s] |= bit(t);
                if ((df == 1 || df == -1) && dr == -1) pawn_att[1][s] |= bit(t);
            }
        for (int t = 0; t < 64; t++) {
            between_bb[s][t] = 0;
            int df = file_of(t) - f, dr = rank_of(t) - r;
            // Exactly one zero difference is a rank or file, equal nonzero sizes a diagonal.
            // Unaligned squares keep an empty mask just like neighbours do, so attacks has to test
            // the alignment itself.
            bool line = (df == 0) != (dr == 0) || (df != 0 && (df == dr || df == -dr));
            if (!line) continue;
            int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            // Both end squares are left out, so the men standing on them do not count as blockers.
            for (int x = f + sf, y = r + sr; x != file_of(t) || y != rank_of(t); x += sf, y += sr)
                between_bb[s][t] |= bit(y * 8 + x);
        }
        // Bit 2 swaps file and rank first, then bit 0 mirrors the files and bit 1 the ranks: t = 5
        // takes b1 to a2 and then h2. index_of relies on t = 1 being the plain left-right mirror.
        for (int t = 0; t < 8; t++) {
            int x = f, y = r;
            if (t & 4) { int z = x; x = y; y = z; }
            if (t & 1) x = 7 - x;
            if (t & 2) y = 7 - y;
            xf[t][s] = uint8_t(y * 8 + x);
        }
    }
    for (int s = 0; s < 64; s++) {
        int k = 0;
        for (int t = 0; t < 8; t++)
            if (in_triangle(xf[t][s])) valid_t[s][k++] = int8_t(t);
        while (k < 3) valid_t[s][k++] = -1;
    }
    int nf = 0, np = 0;
    for (int w = 0; w < 64; w++)
        for (int b = 0; b < 64; b++) {
            kk_free[w][b] = kk_pawn[w][b] = -1;
            if (distance(w, b) <= 1) continue;
            // Swapping files and ranks leaves a white king on the diagonal in place, so only black
            // kings on or below the diagonal get a number. For the others the entry stays -1, and
            // index_of finds the pair through the second symmetry.
            if (in_triangle(w) && !(rank_of(w) == file_of(w) && rank_of(b) > file_of(b))) {
                kk_free_sq[nf][0] = uint8_t(w), kk_free_sq[nf][1] = uint8_t(b);
                kk_free[w][b] = int16_t(nf++);
            }
            if (file_of(w) <= 3) {
                kk_pawn_sq[np][0] = uint8_t(w), kk_pawn_sq[np][1] = uint8_t(b);
                kk_pawn[w][b] = int16_t(np++);
            }
        }
    // These counts must agree with the array sizes above and with the factors in sig_finish, or
    // indexes and table sizes would no longer match.
    if (nf != 462 || np != 1806) std::fprintf(stderr, "knotlib: king pair tables are wrong\n");
}

// Order of side strength: more pieces first, then the stronger types first.
int compare_sides(const int* a, int na, const int* b, int nb) {
    // Both lists must be sorted in ascending order. A lower type number is stronger and the first
    // difference decides, so queen and pawn beat two rooks.
    if (na != nb) return na > nb ? 1 : -1;
    for (int i = 0; i < na; i++)
        if (a[i] != b[i]) return a[i] < b[i] ? 1 : -1;
    return 0;
}

// Insertion sort that carries the squares along with their codes; squares may be null when only
// the types matter.
void sort_codes(int* codes, int* squares, int n) {
    for (int i = 1; i < n; i++)
        for (int j = i; j > 0 && codes[j - 1] > codes[j]; j--) {
            int c = codes[j]; codes[j] = codes[j - 1]; codes[j - 1] = c;
            if (squares) { int s = squares[j]; squares[j] = squares[j - 1]; squares[j - 1] = s; }
        }
}

}  // namespace

// Can be called repeatedly and from several threads, as the tables are built just once. Until then
// they are all zero, so it has to run before any indexing or move generation.
void init_tables() { std::call_once(init_once, build_tables); }

// Derives name, radixes and size from n and the codes. Codes of colour 0 must come first, because
// the second K is written at the first man of colour 1. KQK has 462 * 64 = 29568 indexes, KPK 1806
// * 48 = 86688.
void sig_finish(Sig* sig) {
    sig->has_pawns = false;
    int w = 0;
    char* out = sig->name;
    *out++ = 'K';
    for (int i = 0; i < sig->n; i++) {
        if (colour_of(sig->code[i]) == 1 && w == 0) { *out++ = 'K'; w = 1; }
        *out++ = type_letters[type_of(sig->code[i])];
        if (type_of(sig->code[i]) == pawn) sig->has_pawns = true;
    }
    if (w == 0) *out++ = 'K';
    *out = 0;
    sig->kk_count = sig->has_pawns ? 1806 : 462;
    sig->size = uint64_t(sig->kk_count);
    for (int i = 0; i < sig->n; i++) {
        sig->radix[i] = type_of(sig->code[i]) == pawn ? 48 : 64;
        sig->size *= uint64_t(sig->radix[i]);
    }
}

void sig_from_codes(const int* codes, int n, Sig* sig) {
    sig->n = n;
    for (int i = 0; i < n; i++) sig->code[i] = codes[i];
    sig_finish(sig);
}

// Accepts canonical names only: types in order within each side and the stronger side first. KRKQ
// is refused here, while parse_ending turns it into KQKR.
bool sig_from_name(const char* name, Sig* sig) {
    if (!name || name[0] != 'K') return false;
    int codes[max_pieces], n = 0, colour = 0;
    int types[2][max_pieces], count[2] = {0, 0};
    for (const char* c = name + 1; *c; c++) {
        if (*c == 'K') {
            if (colour == 1) return false;
            colour = 1;
            continue;
        }
        const char* hit = std::strchr(type_letters + 2, *c);
        if (!hit || *c == 0 || n == max_pieces) return false;
        int type = int(hit - type_letters);
        if (count[colour] > 0 && types[colour][count[colour] - 1] > type) return false;
        types[colour][count[colour]++] = type;
        codes[n++] = type + 6 * colour;
    }
    if (colour != 1 || n == 0) return false;
    if (compare_sides(types[0], count[0], types[1], count[1]) < 0) return false;
    sig_from_codes(codes, n, sig);
    return std::strcmp(sig->name, name) == 0;
}

// Accepts the men in any order and either side first, by building a dummy position and letting
// orient sort it into canonical form.
bool parse_ending(const char* name, Sig* sig) {
    if (!name || name[0] != 'K') return false;
    Pos p;
    p.side = 0, p.n = 2;
    p.code[0] = 1, p.code[1] = 7, p.sq[0] = 0, p.sq[1] = 63;
    int colour = 0;
    for (const char* c = name + 1; *c; c++) {
        if (*c == 'K' && colour == 0) {
            colour = 1;
            continue;
        }
        const char* hit = std::strchr(type_letters + 2, *c);
        if (!hit || p.n == max_men) return false;
        p.code[p.n] = int(hit - type_letters) + 6 * colour;
        // The squares only have to differ; orient does not check legality.
        p.sq[p.n] = 8 + p.n;
        p.n++;
    }
    Oriented o;
    if (colour != 1 || !orient(p, &o)) return false;
    *sig = o.sig;
    return true;
}

// Two bits count the men of each kind, so the order of the codes does not matter and up to three
// equal men fit without a carry. KRPKR sets slots 1, 4 and 6: 4 + 256 + 4096 = 4356.
uint32_t material_key(const int* codes, int n) {
    uint32_t key = 0;
    for (int i = 0; i < n; i++) {
        int c = codes[i];
        int slot = colour_of(c) * 5 + type_of(c) - 2;
        key += uint32_t(1) << (2 * slot);
    }
    return key;
}

// Lists endings by number of men, then by number of pawns. A capture removes a man and a promotion
// removes a pawn, so the endings a position can convert to come earlier in the list, provided
// pieces_min is low enough to include them.
int all_signatures(int pieces_min, int pieces_max, Sig* out, int capacity) {
    int count = 0;
    for (int n = pieces_min; n <= pieces_max; n++)
        for (int pawns = 0; pawns <= n; pawns++)
            for (int w = n; w >= 0; w--) {
                int b = n - w;
                if (w < b) continue;
                // Enumerate non-decreasing type lists for both sides.
                int wt[max_pieces], bt[max_pieces];
                int total_w = 1, total_b = 1;
                for (int i = 0; i < w; i++) total_w *= 5;
                for (int i = 0; i < b; i++) total_b *= 5;
                for (int x = 0; x < total_w; x++) {
                    bool ok = true;
                    // The digits of x in base 5 are the types of the first side. Lists that are
                    // not in ascending order are skipped, so each combination appears once.
                    for (int i = 0, v = x; i < w; i++, v /= 5) wt[w - 1 - i] = 2 + v % 5;
                    for (int i = 1; i < w; i++) ok = ok && wt[i - 1] <= wt[i];
                    if (!ok) continue;
                    for (int y = 0; y < total_b; y++) {
                        bool okb = true;
                        for (int i = 0, v = y; i < b; i++, v /= 5) bt[b - 1 - i] = 2 + v % 5;
                        for (int i = 1; i < b; i++) okb = okb && bt[i - 1] <= bt[i];
                        if (!okb || compare_sides(wt, w, bt, b) < 0) continue;
                        int codes[max_pieces], k = 0, np = 0;
                        for (int i = 0; i < w; i++) codes[k++] = wt[i], np += wt[i] == pawn;
                        for (int i = 0; i < b; i++) codes[k++] = bt[i] + 6, np += bt[i] == pawn;
                        if (np != pawns) continue;
                        // Counting goes on after out is full, so the return value can exceed
                        // capacity and callers have to limit their use of it.
                        if (count < capacity) sig_from_codes(codes, k, &out[count]);
                        count++;
                    }
                }
            }
    return count;
}

// Brings a position into the form its table uses: stronger side as colour 0 and men sorted by
// code. Returns false for bare kings or too many men. The input must not be out->pos itself, since
// the swap reads squares after it has begun to write.
bool orient(const Pos& in, Oriented* out) {
    int pieces = in.n - 2;
    if (pieces <= 0 || pieces > max_pieces) return false;
    int types[2][max_pieces], count[2] = {0, 0};
    for (int i = 2; i < in.n; i++) {
        int c = in.code[i];
        types[colour_of(c)][count[colour_of(c)]++] = type_of(c);
    }
    for (int c = 0; c < 2; c++) sort_codes(types[c], nullptr, count[c]);
    // Equal material is not swapped, so in KRKR the side to move stays as given.
    bool swap = compare_sides(types[0], count[0], types[1], count[1]) < 0;
    Pos& p = out->pos;
    p.n = in.n;
    if (!swap) {
        p = in;
    } else {
        p.side = 1 - in.side;
        p.code[0] = 1, p.code[1] = 7;
        // Changing colours also turns the board upside down, as ^ 56 maps a1 to a8, so that pawns
        // still move the right way. The kings trade slots because slot 0 belongs to colour 0.
        p.sq[0] = in.sq[1] ^ 56, p.sq[1] = in.sq[0] ^ 56;
        for (int i = 2; i < in.n; i++) p.code[i] = swap_colour(in.code[i]), p.sq[i] = in.sq[i] ^ 56;
    }
    // Needed after a swap, which puts men of the second colour first, and for input in arbitrary
    // order.
    sort_codes(p.code + 2, p.sq + 2, pieces);
    sig_from_codes(p.code + 2, pieces, &out->sig);
    out->swapped = swap;
    return true;
}

// Maps a position to its table index, or -1 if the men cannot stand that way. Mirror images share
// an index, and so do exchanges of identical men. The side to move plays no part, and neither does
// check.
int64_t index_of(const Sig& sig, const Pos& pos) {
    int wk = pos.sq[0], bk = pos.sq[1];
    uint64_t occ = bit(wk) | bit(bk);
    if (distance(wk, bk) <= 1) return -1;
    for (int i = 0; i < sig.n; i++) {
        int s = pos.sq[2 + i];
        if (occ & bit(s)) return -1;
        occ |= bit(s);
        if (sig.radix[i] == 48 && (s < 8 || s >= 56)) return -1;
    }
    int sq[max_pieces];
    if (sig.has_pawns) {
        // Pawns have a direction, so only the left-right mirror is allowed, used to bring the
        // white king to files a to d.
        int t = file_of(wk) >= 4 ? 1 : 0;
        int64_t index = kk_pawn[xf[t][wk]][xf[t][bk]];
        for (int i = 0; i < sig.n; i++) sq[i] = xf[t][pos.sq[2 + i]];
        for (int i = 1; i < sig.n; i++)   // identical men in ascending order
            for (int j = i; j > 0 && sig.code[j] == sig.code[j - 1] && sq[j] < sq[j - 1]; j--) {
                int z = sq[j]; sq[j] = sq[j - 1]; sq[j - 1] = z;
            }
        // Mixed radix with the king pair as the leading digit; pawns use 48 squares counted from
        // a2. decode takes the digits off in reverse order.
        for (int i = 0; i < sig.n; i++) index = index * sig.radix[i] + (sig.radix[i] == 48 ? sq[i] - 8 : sq[i]);
        return index;
    }
    int64_t best = -1;
    // Tries each symmetry that puts the white king in the triangle and keeps the smallest index.
    // With kings on a1 and c3 and a queen on b1, the images give 12 * 64 + 1 = 769 and 12 * 64 + 8
    // = 776, so 769 is returned.
    for (int k = 0; k < 3 && valid_t[wk][k] >= 0; k++) {
        int t = valid_t[wk][k];
        int kk = kk_free[xf[t][wk]][xf[t][bk]];
        if (kk < 0) continue;
        for (int i = 0; i < sig.n; i++) sq[i] = xf[t][pos.sq[2 + i]];
        for (int i = 1; i < sig.n; i++)
            for (int j = i; j > 0 && sig.code[j] == sig.code[j - 1] && sq[j] < sq[j - 1]; j--) {
                int z = sq[j]; sq[j] = sq[j - 1]; sq[j - 1] = z;
            }
        int64_t index = kk;
        for (int i = 0; i < sig.n; i++) index = index * 64 + sq[i];
        if (best < 0 || index < best) best = index;
    }
    return best;
}

// Inverse of index_of for a given side to move. False marks an index that holds no position of its
// own: out of range, men on one square, a duplicate, or the side not to move in check. pos may
// already have been written by then.
bool decode(const Sig& sig, uint64_t index, int side, Pos* pos) {
    if (index >= sig.size) return false;
    // Kept for the duplicate test below, because the digits are divided out of index. Of 769 and
    // 776 in the a1, c3 example, only 769 passes.
    const uint64_t original = index;
    pos->side = side;
    pos->n = sig.n + 2;
    for (int i = sig.n - 1; i >= 0; i--) {
        int d = int(index % uint64_t(sig.radix[i]));
        index /= uint64_t(sig.radix[i]);
        pos->sq[2 + i] = sig.radix[i] == 48 ? d + 8 : d;
        pos->code[2 + i] = sig.code[i];
    }
    int kk = int(index);
    pos->code[0] = 1, pos->code[1] = 7;
    if (sig.has_pawns) pos->sq[0] = kk_pawn_sq[kk][0], pos->sq[1] = kk_pawn_sq[kk][1];
    else pos->sq[0] = kk_free_sq[kk][0], pos->sq[1] = kk_free_sq[kk][1];
    uint64_t occ = bit(pos->sq[0]) | bit(pos->sq[1]);
    for (int i = 0; i < sig.n; i++) {
        int s = pos->sq[2 + i];
        if (occ & bit(s)) return false;
        occ |= bit(s);
        // Matches the ascending order index_of gives identical men; the other order would be a
        // second index for the same position.
        if (i > 0 && sig.code[i] == sig.code[i - 1] && s < pos->sq[1 + i]) return false;
    }
    // Kings on the long diagonal leave two images of one position: only the smaller
    // index holds it.
    if (!sig.has_pawns && rank_of(pos->sq[0]) == file_of(pos->sq[0]) &&
        rank_of(pos->sq[1]) == file_of(pos->sq[1]) && index_of(sig, *pos) != int64_t(original))
        return false;
    return !side_not_to_move_in_check(*pos);
}

// Tells whether a man on from attacks to, whatever stands there. For sliding men, occupied decides
// what blocks the way; king, knight and pawn ignore it.
bool attacks(int code, int from, int to, uint64_t occupied) {
    switch (type_of(code)) {
    case king: return (king_att[from] & bit(to)) != 0;
    case knight: return (knight_att[from] & bit(to)) != 0;
    case pawn: return (pawn_att[colour_of(code)][from] & bit(to)) != 0;
    default: break;
    }
    int df = file_of(to) - file_of(from), dr = rank_of(to) - rank_of(from);
    bool straight = (df == 0) != (dr == 0);
    bool diagonal = df != 0 && (df == dr || df == -dr);
    int t = type_of(code);
    if (!((straight && (t == rook || t == queen)) || (diagonal && (t == bishop || t == queen)))) return false;
    return (between_bb[from][to] & occupied) == 0;
}

uint64_t occupancy(const Pos& p) {
    uint64_t occ = 0;
    for (int i = 0; i < p.n; i++) occ |= bit(p.sq[i]);
    return occ;
}

// occupied is passed separately so that a caller can supply an updated set. A man standing on sq
// itself is skipped.
bool square_attacked(const Pos& p, int sq, int by_colour, uint64_t occupied) {
    for (int i = 0; i < p.n; i++)
        if (colour_of(p.code[i]) == by_colour && p.sq[i] != sq && attacks(p.code[i], p.sq[i], sq, occupied))
            return true;
    return false;
}

bool side_not_to_move_in_check(const Pos& p) {
    // Works as a colour and as a slot at once, since the king of colour 0 is in slot 0 and that of
    // colour 1 in slot 1.
    int victim = 1 - p.side;
    return square_attacked(p, p.sq[victim], p.side, occupancy(p));
}

bool position_is_legal(const Pos& p) {
    if (p.n < 2 || p.n > max_men || p.code[0] != 1 || p.code[1] != 7) return false;
    if (p.side != 0 && p.side != 1) return false;
    uint64_t occ = 0;
    for (int i = 0; i < p.n; i++) {
        int s = p.sq[i], c = p.code[i];
        // The range is tested first, so that bit is only used with squares on the board.
        if (s < 0 || s > 63 || (occ & bit(s))) return false;
        if (i >= 2 && (c < 2 || c > 12 || c == 7)) return false;
        if (type_of(c) == pawn && (s < 8 || s >= 56)) return false;
        occ |= bit(s);
    }
    if (distance(p.sq[0], p.sq[1]) <= 1) return false;
    return !side_not_to_move_in_check(p);
}

namespace {

const int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

int man_at(const Pos& p, int sq) {
    for (int i = 0; i < p.n; i++)
        if (p.sq[i] == sq) return i;
    return -1;
}

// Moves man i to `to`, capturing whatever stands there, promoting when asked; keeps
// the result only when the mover's king is safe.
void add_move(const Pos& p, int i, int to, int promotion, Successor* out, int* count) {
    // The candidate is built in the next free slot and stays only if count moves on. out therefore
    // needs a spare slot for a move that is rejected after the last kept one.
    Successor& s = out[*count];
    Pos& q = s.pos;
    q = p;
    int victim = man_at(p, to);
    if (victim >= 0) {
        if (victim < 2) return;   // a king is never taken
        // Closes the gap so the men stay contiguous and the kings keep slots 0 and 1. If the
        // captured man came before the mover, the mover's slot moves down by one too.
        for (int j = victim; j + 1 < q.n; j++) q.code[j] = q.code[j + 1], q.sq[j] = q.sq[j + 1];
        q.n--;
        if (victim < i) i--;
    }
    q.sq[i] = to;
    // The new code stays in the pawn's slot, so the men may no longer be sorted, and orient is
    // needed before indexing.
    if (promotion) q.code[i] = promotion;
    q.side = 1 - p.side;
    if (square_attacked(q, q.sq[p.side], q.side, occupancy(q))) return;
    // Kind 1 marks a change of material, meaning the result belongs to another ending; kind 0
    // stays in the same table.
    s.kind = (victim >= 0 || promotion) ? 1 : 0;
    (*count)++;
}

// Follows each ray until the edge or a man. An own man ends it before the move is added, an enemy
// man after, as a capture.
void add_slides(const Pos& p, int i, const int dirs[4][2], uint64_t own, uint64_t occ, Successor* out,
                int* count) {
    int from = p.sq[i];
    for (int d = 0; d < 4; d++) {
        int f = file_of(from), r = rank_of(from);
        for (;;) {
            f += dirs[d][0], r += dirs[d][1];
            if (f < 0 || f > 7 || r < 0 || r > 7) break;
            int to = r * 8 + f;
            if (own & bit(to)) break;
            add_move(p, i, to, 0, out, count);
            if (occ & bit(to)) break;
        }
    }
}

// Walks backwards over empty squares only. A quiet move must have left its origin and its path
// free, so any man ends the ray.
void add_unslides(const Pos& p, int i, const int dirs[4][2], uint64_t occ, int* froms, int* n) {
    int at = p.sq[i];
    for (int d = 0; d < 4; d++) {
        int f = file_of(at), r = rank_of(at);
        for (;;) {
            f += dirs[d][0], r += dirs[d][1];
            if (f < 0 || f > 7 || r < 0 || r > 7) break;
            int from = r * 8 + f;
            if (occ & bit(from)) break;
            froms[(*n)++] = from;
        }
    }
}

}  // namespace

// Writes the legal moves of the side to move and returns their number. Zero covers checkmate and
// stalemate alike, so the caller has to tell them apart by testing for check.
int gen_successors(const Pos& p, Successor* out) {
    int count = 0, side = p.side;
    uint64_t occ = occupancy(p), own = 0;
    for (int i = 0; i < p.n; i++)
        if (colour_of(p.code[i]) == side) own |= bit(p.sq[i]);
    for (int i = 0; i < p.n; i++) {
        int code = p.code[i];
        if (colour_of(code) != side) continue;
        int from = p.sq[i];
        switch (type_of(code)) {
        case king:
        case knight: {
            uint64_t targets = (type_of(code) == king ? king_att[from] : knight_att[from]) & ~own;
            while (targets) {
                int to = __builtin_ctzll(targets);
                targets &= targets - 1;
                add_move(p, i, to, 0, out, &count);
            }
            break;
        }
        case rook: add_slides(p, i, rook_dirs, own, occ, out, &count); break;
        case bishop: add_slides(p, i, bishop_dirs, own, occ, out, &count); break;
        case queen:
            add_slides(p, i, rook_dirs, own, occ, out, &count);
            add_slides(p, i, bishop_dirs, own, occ, out, &count);
            break;
        case pawn: {
            int step = side == 0 ? 8 : -8;
            int last = side == 0 ? 7 : 0;
            int targets[3], nt = 0;
            // Stays on the board because pawns stand on ranks 2 to 7 only, which the input must
            // guarantee.
            if (!(occ & bit(from + step))) targets[nt++] = from + step;
            uint64_t caps = pawn_att[side][from] & occ & ~own;
            while (caps) {
                targets[nt++] = __builtin_ctzll(caps);
                caps &= caps - 1;
            }
            for (int k = 0; k < nt; k++) {
                int to = targets[k];
                if (rank_of(to) == last) {
                    // One successor for each of queen, rook, bishop and knight; 6 * side turns the
                    // type into a code of the mover's colour.
                    for (int t = queen; t <= knight; t++) add_move(p, i, to, t + 6 * side, out, &count);
                } else {
                    add_move(p, i, to, 0, out, &count);
                }
            }
            int start = side == 0 ? 1 : 6;
            if (rank_of(from) == start && !(occ & bit(from + step)) && !(occ & bit(from + 2 * step)))
                add_move(p, i, from + 2 * step, 0, out, &count);
            break;
        }
        default: break;
        }
    }
    return count;
}

// Takes back quiet moves of the side that has just moved, so all results have the same men as p.
// Captures and promotions are not undone, as their origins lie in other endings.
int gen_predecessors(const Pos& p, Pos* out) {
    int count = 0, mover = 1 - p.side;
    uint64_t occ = occupancy(p);
    for (int i = 0; i < p.n; i++) {
        int code = p.code[i];
        if (colour_of(code) != mover) continue;
        // A queen on an empty board reaches at most 27 squares, so 32 origins are enough.
        int at = p.sq[i], froms[32], nf = 0;
        switch (type_of(code)) {
        case king:
        case knight: {
            uint64_t src = (type_of(code) == king ? king_att[at] : knight_att[at]) & ~occ;
            while (src) {
                froms[nf++] = __builtin_ctzll(src);
                src &= src - 1;
            }
            break;
        }
        case rook: add_unslides(p, i, rook_dirs, occ, froms, &nf); break;
        case bishop: add_unslides(p, i, bishop_dirs, occ, froms, &nf); break;
        case queen:
            add_unslides(p, i, rook_dirs, occ, froms, &nf);
            add_unslides(p, i, bishop_dirs, occ, froms, &nf);
            break;
        case pawn: {
            int step = mover == 0 ? 8 : -8;
            int one = at - step;
            int back_rank = mover == 0 ? 0 : 7, double_rank = mover == 0 ? 3 : 4;
            // A pawn cannot have come from its own back rank. The double step is tried only if the
            // square in between is free, and only from the rank where such a step ends.
            if (rank_of(one) != back_rank && !(occ & bit(one))) {
                froms[nf++] = one;
                if (rank_of(at) == double_rank && !(occ & bit(one - step))) froms[nf++] = one - step;
            }
            break;
        }
        default: break;
        }
        for (int k = 0; k < nf; k++) {
            Pos& q = out[count];
            q = p;
            q.sq[i] = froms[k];
            q.side = mover;
            // Drops origins where the mover would already have been attacking the enemy king,
            // because that side could not have left it in check. The occupancy is updated by
            // clearing at and setting the origin.
            if (square_attacked(q, q.sq[p.side], mover, occ ^ bit(at) ^ bit(froms[k]))) continue;
            count++;
        }
    }
    return count;
}

}  // namespace kl
