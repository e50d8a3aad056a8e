// Castling from any start: the table of each right's squares, the FEN castling field.
#include "board/castling.h"

#include <cstring>

// Castling rights are numbered 2 * colour, plus 1 for the long side, and this number is both the
// bit in b.castle and the index of the tables. read_castling works on two ranks of letters alone
// and yields a rook file per right. set_castling combines such files with b.castle and the men
// already on the board to fill castle_ways and castle_keep. write_castling goes back from
// castle_ways to text, so the table must be filled before it runs.
std::atomic<bool> chess960{false};

namespace {

int king_file_on(const char rank[8], char king_letter) {
    for (int f = 0; f < 8; f++)
        if (rank[f] == king_letter) return f;
    return -1;
}

// The outermost rook of a wing (long: toward the a-file), or -1.
int outermost_rook(const char rank[8], char rook_letter, int king_file, bool long_side) {
    // Both loops start at the edge and stop short of the king, so the first rook met is the
    // outermost and one beyond the king is not taken.
    if (long_side) {
        for (int f = 0; f < king_file; f++)
            if (rank[f] == rook_letter) return f;
    } else {
        for (int f = 7; f > king_file; f--)
            if (rank[f] == rook_letter) return f;
    }
    return -1;
}

uint64_t bit(Square s) { return uint64_t(1) << sq64(s); }

// The squares from a to c, both included.
uint64_t span(Square a, Square c) {
    // A king or rook may step either way, so the ends are put in order first. Both must lie on one
    // rank, as 0x88 numbers between ranks are off the board.
    if (a > c) {
        Square t = a;
        a = c;
        c = t;
    }
    uint64_t set = 0;
    for (Square s = a; s <= c; s++) set |= bit(s);
    return set;
}

}  // namespace

bool read_castling(const char*& p, const BackRanks back, bool chess960_field, int rook_file[4]) {
    for (int i = 0; i < 4; i++) rook_file[i] = -1;
    if (*p == '-') {
        p++;
        return true;
    }
    int count = 0;
    for (;; p++, count++) {
        const char c = *p;
        int colour, right = -1, file = -1;
        if (c == 'K' || c == 'Q' || c == 'k' || c == 'q') {
            colour = c == 'k' || c == 'q';
            // For example, 'q' gives 2 * 1 + 1 = 3.
            right = 2 * colour + (c == 'Q' || c == 'q');
        } else if (chess960_field && c >= 'A' && c <= 'H') {
            colour = 0;
            file = c - 'A';
        } else if (chess960_field && c >= 'a' && c <= 'h') {
            colour = 1;
            file = c - 'a';
        } else {
            break;
        }
        const char* rank = back[colour];
        const char king_letter = colour ? 'k' : 'K', rook_letter = colour ? 'r' : 'R';
        const int king_file = king_file_on(rank, king_letter);
        if (king_file < 0) return false;
        if (file < 0) {
            // Standard chess: the king on e, its rooks on a and h.
            if (!chess960_field) {
                if (king_file != file_e) return false;
                file = right & 1 ? file_a : file_h;
                if (rank[file] != rook_letter) return false;
            } else {
                file = outermost_rook(rank, rook_letter, king_file, right & 1);
                if (file < 0) return false;
            }
        } else {
            if (rank[file] != rook_letter) return false;
            // A file letter does not tell the wing; the king does: with the white king on f1, 'B'
            // gives right 1 and 'H' right 0.
            right = 2 * colour + (file < king_file);
        }
        // Two letters can name one right, such as "KH" with the outermost rook on h1.
        if (rook_file[right] >= 0) return false;
        rook_file[right] = file;
    }
    return count > 0;
}

void write_castling(const Board& b, char* out) {
    if (!b.castle) *out++ = '-';
    for (int i = 0; i < 4; i++) {
        if (!(b.castle & (1 << i))) continue;
        const CastleWay& w = b.castle_ways[i];
        const int colour = i / 2;
        const bool long_side = i & 1;
        const Piece rook_code = colour * 6 + rook;
        bool outermost = true;
        // Any rook further out would be the one K or Q names on reading: with the king on e1 and
        // rooks on f1 and h1, the right of the f1 rook is written 'F'.
        for (int f = file_of(w.rook_from) + (long_side ? -1 : 1); f >= 0 && f < 8; f += long_side ? -1 : 1)
            if (b.squares[home_rank[colour] + f] == rook_code) outermost = false;
        *out++ = outermost ? "KQkq"[i] : char((colour ? 'a' : 'A') + file_of(w.rook_from));
    }
    *out = 0;
}

void set_castling(Board& b, const int rook_file[4]) {
    for (int s = 0; s < 128; s++) b.castle_keep[s] = all_rights;
    for (int i = 0; i < 4; i++) {
        const int colour = i / 2;
        const bool long_side = i & 1;
        const Square home = home_rank[colour];
        const Piece king_code = colour * 6 + king, rook_code = colour * 6 + rook;
        int king_file = -1;
        for (int f = 0; f < 8; f++)
            if (b.squares[home + f] == king_code) king_file = f;
        const int rf = rook_file[i];
        // The range tests come first, so a file of -1 never indexes the board.
        const bool stands = king_file >= 0 && rf >= 0 && rf < 8 && b.squares[home + rf] == rook_code &&
                            (long_side ? rf < king_file : rf > king_file);
        if (!stands) b.castle &= ~(1 << i);
        // Without the right the table keeps the standard squares; nothing reads them.
        CastleWay& w = b.castle_ways[i];
        w.king_from = home + (stands ? king_file : file_e);
        w.king_to = home + (long_side ? file_c : file_g);
        w.rook_from = home + (stands ? rf : long_side ? file_a : file_h);
        w.rook_to = home + (long_side ? file_d : file_f);
        const uint64_t king_way = span(w.king_from, w.king_to), rook_way = span(w.rook_from, w.rook_to);
        // King b1 and rook a1 castling long leave c1 and d1 to be empty.
        w.empty = (king_way | rook_way) & ~bit(w.king_from) & ~bit(w.rook_from);
        // The target is added back for a king that already stands on it, as on g1 castling short.
        w.path = (king_way & ~bit(w.king_from)) | bit(w.king_to);
        // Shared squares cancel: king f1 and rook g1 just swap, which gives 0.
        w.both = bit(w.king_from) ^ bit(w.king_to) ^ bit(w.rook_from) ^ bit(w.rook_to);
        w.rook = bit(w.rook_from);
        w.apart = !((bit(w.king_to) | bit(w.rook_to)) & (bit(w.king_from) | bit(w.rook_from)));
        w.move = make_move(w.king_from, w.king_to, king_code, 0, 0, castle_flag);
        const auto man_key = [](Piece c, Square s) { return hash_keys[c * 64 + sq64(s)]; };
        w.key = man_key(king_code, w.king_from) ^ man_key(king_code, w.king_to) ^ man_key(rook_code, w.rook_from) ^
                man_key(rook_code, w.rook_to);
        w.pst = pst_pair[king_code][w.king_to] - pst_pair[king_code][w.king_from] + pst_pair[rook_code][w.rook_to] -
                pst_pair[rook_code][w.rook_from];
        // Only a right still held may clear bits, since the fallback squares of a dropped one may
        // hold unrelated men.
        if (b.castle & (1 << i)) {
            b.castle_keep[w.rook_from] &= ~(1 << i);
            b.castle_keep[w.king_from] &= ~(colour ? black_rights : white_rights);
        }
    }
}
