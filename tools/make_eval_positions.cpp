// Writes tests/fixtures/eval_positions.epd: every 7th position of a sample of the master
// games (replayed with the engine's own SAN reader), the EPD test suites, and generated
// endings of the kinds the endgame rules single out, on both wings and for both colours.
//
// Build and run once from the source tree, after building the engine library:
//   g++ -std=c++20 -O2 -I. tools/make_eval_positions.cpp build/libvorlane_core.a -lpthread -ldl -o /tmp/mep
//   /tmp/mep data > tests/fixtures/eval_positions.epd
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "eval/eval.h"
#include "search/searcher.h"

namespace {

// One board serves game replay, suite reading and ending generation in turn. Each sets it afresh
// with new_game or set_fen before use, so no position carries over from one source to the next.
Searcher board;
// Keyed on the four-field text without move counters, so a position reached by two routes is
// written once and counted for whichever source came first.
std::set<std::string> written;
int game_count = 0, suite_count = 0, ending_count = 0;

std::string four_fields(const char* fen) {
    char a[128], b[8], c[8], d[8];
    // Each width is one less than its array, leaving room for the closing zero. A line with fewer
    // than four fields gives an empty string, which callers take as "skip".
    if (std::sscanf(fen, "%127s %7s %7s %7s", a, b, c, d) != 4) return "";
    return std::string(a) + " " + b + " " + c + " " + d;
}

bool emit(const std::string& fen) {
    if (fen.empty() || !written.insert(fen).second) return false;
    std::printf("%s\n", fen.c_str());
    return true;
}

void emit_board(int* counter) {
    char fen[128];
    get_fen(board, fen);
    if (emit(four_fields(fen))) ++*counter;
}

// Replays one game's move text; every 7th position is written.
void replay(std::string text) {
    new_game(board);
    int ply = 0;
    char* p = text.data();
    while (*p) {
        p += std::strspn(p, " \t\r\n");
        if (!*p) break;
        if (*p == '{') {   // comment
            char* e = std::strchr(p, '}');
            p = e ? e + 1 : p + std::strlen(p);
            continue;
        }
        // Depth follows nesting: "(a (b) c)" goes 1, 2, 1, 0, and p ends just past the matching
        // bracket, or at the end of the text if none matches.
        if (*p == '(') {   // variation, possibly nested
            int depth = 0;
            do {
                if (*p == '(') ++depth;
                else if (*p == ')') --depth;
                ++p;
            } while (*p && depth > 0);
            continue;
        }
        // The token is cut out in place by a zero written over its separator, which is why text is
        // taken by value.
        char* end = p + std::strcspn(p, " \t\r\n");
        char saved = *end;
        *end = 0;
        char* word = p;
        while (*word >= '0' && *word <= '9') ++word;   // move number
        while (*word == '.') ++word;
        // Steps over the planted zero, which would otherwise end the outer loop. If saved is zero
        // the text really ends here.
        p = saved ? end + 1 : end;
        // Leading digits are already gone, so "1-0" arrives as "-0", "0-1" as "-1" and "1/2-1/2"
        // as "/2-1/2". A bare number such as "12." is now empty, while "12.Nf3" has become "Nf3".
        if (!*word || *word == '$' || std::strchr("*", *word) || std::strstr(word, "-0") || std::strstr(word, "1/2") ||
            std::strstr(word, "-1"))
            continue;
        word[std::strcspn(word, "!?")] = 0;
        Move m = 0;
        if (!parse_san(board, word, &m) || !m) return;   // an unreadable move ends the game
        do_move(board, m);
        keep_history_room(board);
        if (++ply % 7 == 0) emit_board(&game_count);
    }
}

void read_games(const char* path, int every) {
    FILE* f = std::fopen(path, "r");
    if (!f) return;
    char line[4096];
    std::string moves;
    int index = 0;
    auto finish = [&] {
        // The index moves on only for a game with moves, so the further tag lines of one header
        // don't count. With every = 3, games 0, 3 and 6 are replayed.
        if (!moves.empty() && index++ % every == 0) replay(moves);
        moves.clear();
    };
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '[') finish();
        else moves += line;
    }
    // No tag line follows the last game, so it is flushed here.
    finish();
    std::fclose(f);
}

void read_suite(const char* path, int every) {
    FILE* f = std::fopen(path, "r");
    if (!f) return;
    char line[4096];
    for (int i = 0; std::fgets(line, sizeof line, f); ++i) {
        if (i % every) continue;
        std::string fen = four_fields(line);
        // set_fen comes before emit so that a rejected line neither enters the set nor gets
        // printed.
        if (!fen.empty() && set_fen(board, fen.c_str()) && emit(fen)) ++suite_count;
    }
    std::fclose(f);
}

// The fixed seed makes the endings repeatable from run to run. The state must not be zero, since
// the shifts and xors would then keep it there.
uint64_t rng = 0x2545f4914f6cdd1dull;
int next(int n) {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return int((rng >> 11) % uint64_t(n));
}

// One random placement of the men named in `white_men` and `black_men` ("KBPP"); pawns
// marked 'A' stand on the a- or h-file (the same one for the whole position).
bool place(const char* white_men, const char* black_men) {
    int squares[64] = {};
    // Drawn once per placement, so all 'A' pawns of both sides share a file.
    int wing = next(2) ? 7 : 0;
    auto put = [&](char letter, int colour) {
        for (int tries = 0; tries < 200; ++tries) {
            int rank = next(8), file = next(8);
            char type = letter;
            if (letter == 'A') type = 'P', file = wing;
            if (type == 'P' && (rank == 0 || rank == 7)) continue;
            int s = rank * 8 + file;
            if (squares[s]) continue;
            const char* codes = "KQRBNP";
            // Zero means an empty square, hence the + 1. 'N' has index 4, giving code 5 for colour
            // 0 and 11 for colour 1; piece_letters must follow the same order.
            squares[s] = int(std::strchr(codes, type) - codes) + 1 + 6 * colour;
            return true;
        }
        return false;
    };
    for (const char* p = white_men; *p; ++p)
        if (!put(*p, white)) return false;
    for (const char* p = black_men; *p; ++p)
        if (!put(*p, black)) return false;
    char fen[128], *out = fen;
    for (int rank = 7; rank >= 0; --rank) {
        int gap = 0;
        for (int file = 0; file < 8; ++file) {
            int c = squares[rank * 8 + file];
            if (!c) { ++gap; continue; }
            // A run of empty squares is written before the man that ends it: a lone king on e1
            // gives "4K3".
            if (gap) *out++ = char('0' + gap), gap = 0;
            *out++ = piece_letters[c];
        }
        if (gap) *out++ = char('0' + gap);
        if (rank) *out++ = '/';
    }
    std::snprintf(out, sizeof fen - (out - fen), " %c - -", next(2) ? 'w' : 'b');
    if (!set_fen(board, fen)) return false;
    Square wk = king_square(board, white), bk = king_square(board, black);
    int df = file_of(wk) - file_of(bk), dr = rank_of(wk) - rank_of(bk);
    // Kings on touching squares differ by at most one in both file and rank.
    if (df >= -1 && df <= 1 && dr >= -1 && dr <= 1) return false;
    // Rejects positions where the side to move could capture the enemy king.
    if (attacked(board, board.player, king_square(board, board.opponent))) return false;
    return emit(fen);
}

void endings() {
    // White's men, Black's men; every signature is also written with the colours exchanged.
    const char* signatures[][2] = {
        {"K", "K"},          {"KB", "K"},         {"KN", "K"},          {"KNN", "K"},        {"KR", "K"},
        {"KQ", "K"},         {"KR", "KB"},        {"KR", "KN"},         {"KBB", "KN"},       {"KQ", "KR"},
        {"KA", "K"},         {"KAA", "K"},        {"KBA", "K"},         {"KBAA", "K"},       {"KBA", "KP"},
        {"KA", "KP"},        {"KP", "K"},         {"KP", "KP"},         {"KPP", "KP"},       {"KPPP", "KPP"},
        {"KRP", "KR"},       {"KBP", "KB"},       {"KNP", "KN"},        {"KBPP", "KBP"},     {"KBPPP", "KBPP"},
        {"KRBPP", "KRBPP"},  {"KPPP", "KN"},      {"KPPPP", "KNP"},     {"KQP", "KQ"},       {"KRPP", "KRP"},
        {"KBNP", "KR"},      {"KQRPPP", "KQRPP"}, {"KRRPPPP", "KRRPPP"}, {"KPPPPP", "KPPPPP"}, {"KQPPP", "KRBPP"},
    };
    for (auto& sig : signatures) {
        for (int swap = 0; swap < 2; ++swap) {
            const char* w = sig[swap], *b = sig[1 - swap];
            int made = 0;
            // Only new positions count towards the 24, as place fails on duplicates too. The cap
            // on tries ends the loop when placements keep failing.
            for (int tries = 0; tries < 4000 && made < 24; ++tries)
                if (place(w, b)) ++made;
            ending_count += made;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = argc > 1 ? argv[1] : "data";
    init_attack_tables();
    build_pst();
    init_board_storage(board);
    read_games((data + "/capablanca.pgn").c_str(), 3);
    read_games((data + "/carlsen.pgn").c_str(), 14);
    for (const char* suite : {"wac.epd", "bk.epd", "kaufman.epd", "zugzwang.epd", "perftsuite.epd", "arasan2024.epd"})
        read_suite((data + "/" + suite).c_str(), 1);
    for (const char* suite : {"ecm.epd", "ecmgcp.epd", "openings.epd"}) read_suite((data + "/" + suite).c_str(), 4);
    endings();
    // Goes to stderr because stdout is redirected into the fixture.
    std::fprintf(stderr, "%d game positions, %d suite positions, %d endings\n", game_count, suite_count, ending_count);
    return 0;
}
