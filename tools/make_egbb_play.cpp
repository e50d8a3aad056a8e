// Writes tests/fixtures/egbb_play.epd: start positions for endgame play with the bitbases
// (bench/egplay.sh). Every placement of an ending (white king in a1-d1-d4, or on files
// a-d with pawns) is set up and probed through the engine's own probe:
//  - won endings: the side to move wins; the longest win of the ending and one at about
//    two thirds of that distance, each once with White winning and once, colours
//    mirrored, with Black winning (a different position of the same distance);
//  - drawn endings: the side to move holds the draw with the fewest saving moves out of
//    at least five legal ones, not in check, no saving move a capture (so that the game
//    goes on), bishops of opposite colours in KBKB; the first such placement found.
// Each line carries "dtm N" (the table's plies to mate, 0 for a draw) and an "id".
//
// Build and run once from the source tree, after building the engine and the bitbases:
//   g++ -std=c++20 -O2 -I. tools/make_egbb_play.cpp build/libvorlane_core.a -lpthread -ldl -o /tmp/mep
//   /tmp/mep run/egbb/ > tests/fixtures/egbb_play.epd
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bitbase/bitbase.h"
#include "board/attacks.h"
#include "board/board.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/searcher.h"

namespace {

Searcher s;

// The first four fields of a FEN that ends in " 0 1".
std::string epd(const std::string& fen) { return fen.substr(0, fen.size() - 4); }

// Board text of up to four men; squares 0..63.
std::string fen_of(const char* men, const int* squares, int n, bool white_to_move) {
    char board[64];
    std::memset(board, 0, sizeof board);
    for (int i = 0; i < n; i++) board[squares[i]] = men[i];
    std::string f;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            char c = board[rank * 8 + file];
            if (!c) {
                empty++;
                continue;
            }
            if (empty) f += char('0' + empty), empty = 0;
            f += c;
        }
        if (empty) f += char('0' + empty);
        if (rank) f += '/';
    }
    f += white_to_move ? " w - - 0 1" : " b - - 0 1";
    return f;
}

// Colours and ranks swapped, side to move exchanged (a position of the same value).
std::string mirror_fen(const std::string& fen) {
    const std::string placement = fen.substr(0, fen.find(' '));
    std::vector<std::string> ranks;
    size_t start = 0;
    for (size_t i = 0; i <= placement.size(); i++)
        if (i == placement.size() || placement[i] == '/') ranks.push_back(placement.substr(start, i - start)), start = i + 1;
    std::string out;
    for (int i = int(ranks.size()) - 1; i >= 0; i--) {
        for (char c : ranks[i]) out += (c >= 'a' && c <= 'z') ? char(c - 32) : (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        if (i) out += '/';
    }
    return out + (fen.find(" w ") != std::string::npos ? " b - - 0 1" : " w - - 0 1");
}

bool probe(int* score) { return probe_bitbases(s, score); }

// Legal moves of the side to move and how many of them keep the table's result (captures
// among those counted apart).
void count_moves(int result, int* legal, int* keeping, int* keeping_captures) {
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    const int count = node.count;
    Move moves[max_moves];
    std::memcpy(moves, node.moves, sizeof(Move) * count);
    *legal = *keeping = *keeping_captures = 0;
    for (int i = 0; i < count; i++) {
        do_move(s, moves[i]);
        if (!attacked(s, s.player, king_square(s, s.opponent))) {
            ++*legal;
            int v;
            if (probe(&v) && ((result == 0 && v == 0) || (result > 0 && v < 0))) {
                ++*keeping;
                if (move_is_capture(moves[i])) ++*keeping_captures;
            }
        }
        undo_move(s);
    }
}

// Calls visit(squares) for every placement: white king first, the other men after it.
template <typename Visit>
void placements(const char* men, int n, Visit visit) {
    const bool pawns = std::strchr(men, 'P') || std::strchr(men, 'p');
    int sq[4];
    for (sq[0] = 0; sq[0] < 64; sq[0]++) {
        const int f = sq[0] & 7, r = sq[0] >> 3;
        if (pawns ? f > 3 : (f > 3 || r > f)) continue;
        for (sq[1] = 0; sq[1] < 64; sq[1]++)
            for (sq[2] = 0; sq[2] < 64; sq[2]++)
                for (sq[3] = 0; sq[3] < (n > 3 ? 64 : 1); sq[3]++) {
                    bool clash = false;
                    for (int i = 0; i < n && !clash; i++)
                        for (int j = 0; j < i; j++) clash |= sq[i] == sq[j];
                    for (int i = 2; i < n; i++)
                        if ((men[i] == 'P' || men[i] == 'p') && (sq[i] < 8 || sq[i] >= 56)) clash = true;
                    if (!clash) visit(sq);
                }
    }
}

// Won ending: men[0] = 'K', men[1] = 'k', the winner's men White's; White to move.
void won(const char* name, const char* men) {
    const int n = int(std::strlen(men));
    std::vector<std::vector<std::string>> by_distance(256);   // two positions of each distance
    placements(men, n, [&](const int* sq) {
        std::string fen = fen_of(men, sq, n, true);
        if (!fen_is_valid(fen.c_str()) || !set_fen(s, fen.c_str())) return;
        int v;
        if (!probe(&v) || v <= 0) return;
        const int d = 2999 - v;
        if (by_distance[d].size() < 2) by_distance[d].push_back(fen);
    });
    int longest = 255;
    while (longest > 0 && by_distance[longest].empty()) longest--;
    int mid = longest * 2 / 3;
    while (mid > 0 && by_distance[mid].empty()) mid--;
    for (int d : {longest, mid}) {
        const auto& v = by_distance[d];
        if (v.empty()) continue;
        std::printf("%s dtm %d; id \"%s white %s\";\n", epd(v[0]).c_str(), d, name, d == longest ? "longest" : "mid");
        // The second position of this distance, colours mirrored, for Black.
        const std::string black = mirror_fen(v.size() > 1 ? v[1] : v[0]);
        int check = 0;
        if (!set_fen(s, black.c_str()) || !probe(&check) || 2999 - check != d) {
            std::fprintf(stderr, "%s: mirrored position %s does not probe as %d\n", name, black.c_str(), d);
            continue;
        }
        std::printf("%s dtm %d; id \"%s black %s\";\n", epd(black).c_str(), d, name, d == longest ? "longest" : "mid");
    }
}

// Drawn ending, the side to move as given (the defender).
void drawn(const char* name, const char* men, bool white_to_move) {
    const int n = int(std::strlen(men));
    std::string best;
    int best_keep = 1000, best_legal = 0;
    placements(men, n, [&](const int* sq) {
        std::string fen = fen_of(men, sq, n, white_to_move);
        if (!fen_is_valid(fen.c_str()) || !set_fen(s, fen.c_str())) return;
        if (in_check(s)) return;
        // Bishops of one colour cannot mate: such games end before they begin.
        if (n == 4 && men[2] == 'B' && men[3] == 'b' && ((sq[2] ^ (sq[2] >> 3)) & 1) == ((sq[3] ^ (sq[3] >> 3)) & 1))
            return;
        int v;
        if (!probe(&v) || v != 0) return;
        int legal, keeping, captures;
        count_moves(0, &legal, &keeping, &captures);
        if (legal < 5 || keeping == 0 || captures > 0) return;
        // Fewest saving moves; among equals the most legal ones to go wrong with.
        if (keeping < best_keep || (keeping == best_keep && legal > best_legal)) {
            best_keep = keeping;
            best_legal = legal;
            best = fen;
        }
    });
    if (best.empty()) return;
    std::printf("%s dtm 0; id \"%s %s to move, %d of %d moves hold\";\n", epd(best).c_str(), name,
                white_to_move ? "white" : "black", best_keep, best_legal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_egbb_play BITBASE_DIR\n");
        return 2;
    }
    init_attack_tables();
    build_pst();
    init_searcher(s);
    s.current_node = &s.stack[0];
    egbb_load_type = 1;
    egbb_loaded = load_bitbases(argv[1], 4 << 20);
    if (egbb_loaded != 1) return 1;
    std::printf("# Endgame play with the bitbases (bench/egplay.sh); written by tools/make_egbb_play.cpp.\n");
    won("KQK", "KkQ");
    won("KRK", "KkR");
    won("KBNK", "KkBN");
    won("KPK", "KkP");
    drawn("KPK", "KkP", false);
    drawn("KRKR", "KkRr", true);
    drawn("KQKQ", "KkQq", true);
    drawn("KRKB", "KkRb", false);
    drawn("KRKN", "KkRn", false);
    drawn("KBKB", "KkBb", true);
    drawn("KNKN", "KkNn", true);
    drawn("KNKP", "KkNp", true);
    return 0;
}
