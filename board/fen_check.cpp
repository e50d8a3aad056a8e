// FEN validation before any set-up: the text is parsed into a plain 8x8 array and
// checked on its own, so nothing of a Board is touched and no table is needed.
#include <cstring>

#include "board/castling.h"

namespace {

using Grid = char[8][8];   // [rank][file], rank 0 is the first rank, 0 for empty

// Counters the set-up keeps as given; beyond them a position would be changed silently.
constexpr long max_fifty = 10000;
constexpr long max_move_number = 100000;

bool on_grid(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

char at(const Grid g, int rank, int file) { return on_grid(rank, file) ? g[rank][file] : 0; }

// Is the square attacked by the men of the given side (0 White, 1 Black)?
bool attacked_by(const Grid g, int rank, int file, int side) {
    auto own = [side](char c, char white_letter) { return c == (side == 0 ? white_letter : white_letter + 32); };
    int pawn_rank = side == 0 ? rank - 1 : rank + 1;
    if (own(at(g, pawn_rank, file - 1), 'P') || own(at(g, pawn_rank, file + 1), 'P')) return true;
    static constexpr int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : knight)
        if (own(at(g, rank + d[0], file + d[1]), 'N')) return true;
    static constexpr int lines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 8; i++) {
        char slider = i < 4 ? 'R' : 'B';
        int r = rank + lines[i][0], f = file + lines[i][1];
        if (own(at(g, r, f), 'K')) return true;
        for (; on_grid(r, f); r += lines[i][0], f += lines[i][1]) {
            char c = g[r][f];
            if (!c) continue;
            if (own(c, slider) || own(c, 'Q')) return true;
            break;
        }
    }
    return false;
}

bool read_placement(const char*& p, Grid g) {
    for (int rank = 7; rank >= 0; rank--) {
        int file = 0;
        while (file < 8) {
            char c = *p;
            if (c >= '1' && c <= '8') {
                file += c - '0';
                if (file > 8) return false;
            } else if (c && std::strchr("KQRBNPkqrbnp", c)) {
                g[rank][file++] = c;
            } else {
                return false;
            }
            p++;
        }
        if (rank > 0 && *p++ != '/') return false;
    }
    return true;
}

// Digits only, at most `limit`.
bool read_number(const char*& p, long limit) {
    long value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; p++, digits++) {
        value = value * 10 + (*p - '0');
        if (value > limit) return false;
    }
    return digits > 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The square a double step just passed over: empty, the pawn in front of it, the
// square it came from empty. Whether a pawn can capture there does not matter.
bool ep_square_fits(const Grid g, int rank, int file, int player) {
    if (player == 0)
        return rank == 5 && !g[5][file] && g[4][file] == 'p' && !g[6][file];
    return rank == 2 && !g[2][file] && g[3][file] == 'P' && !g[1][file];
}

}  // namespace

bool fen_is_valid(const char* text) {
    if (!text) return false;
    Grid g = {};
    const char* p = text;
    if (!read_placement(p, g)) return false;

    if (*p++ != ' ') return false;
    int player;
    if (*p == 'w' || *p == 'W')
        player = 0;
    else if (*p == 'b' || *p == 'B')
        player = 1;
    else
        return false;
    p++;

    if (*p++ != ' ') return false;
    BackRanks back;
    std::memcpy(back[0], g[0], 8);
    std::memcpy(back[1], g[7], 8);
    int rook_file[4];
    if (!read_castling(p, back, chess960, rook_file)) return false;

    if (*p++ != ' ') return false;
    int ep_rank = -1, ep_file = -1;
    if (*p == '-') {
        p++;
    } else {
        if (*p < 'a' || *p > 'h' || p[1] < '1' || p[1] > '8') return false;
        ep_file = *p - 'a';
        ep_rank = p[1] - '1';
        p += 2;
    }

    // Optional fifty-move counter and move number.
    if (*p == ' ' && p[1] >= '0' && p[1] <= '9') {
        p++;
        if (!read_number(p, max_fifty)) return false;
        if (*p == ' ' && p[1] >= '0' && p[1] <= '9') {
            p++;
            if (!read_number(p, max_move_number)) return false;
        }
    }
    while (is_blank(*p)) p++;
    if (*p) return false;

    int kings[2] = {0, 0};
    int king_rank[2] = {0, 0}, king_file[2] = {0, 0};
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++) {
            char c = g[r][f];
            if ((c == 'P' || c == 'p') && (r == 0 || r == 7)) return false;
            if (c == 'K' || c == 'k') {
                int side = c == 'k';
                kings[side]++;
                king_rank[side] = r;
                king_file[side] = f;
            }
        }
    if (kings[0] != 1 || kings[1] != 1) return false;
    if (ep_rank >= 0 && !ep_square_fits(g, ep_rank, ep_file, player)) return false;
    int other = 1 - player;
    return !attacked_by(g, king_rank[other], king_file[other], player);
}
