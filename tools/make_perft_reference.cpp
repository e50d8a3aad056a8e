// Writes tests/fixtures/perft_reference.txt: positions from master games (replayed
// with the engine's own SAN reader) picked for castling, en passant, promotions,
// checks, pins and endings, plus test-suite positions, each with the leaf count of
// Debian's stockfish at a depth where the count stays small.
//
// Build and run once from the source tree, after building the engine library:
//   g++ -std=c++20 -O2 -I. tools/make_perft_reference.cpp build/libvorlane_core.a -lpthread -ldl -o /tmp/mpr
//   /tmp/mpr data /usr/games/stockfish > tests/fixtures/perft_reference.txt
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/eval.h"
#include "search/perft.h"
#include "search/searcher.h"
#include "tools/uci_perft.h"

namespace {

Searcher board;
constexpr long long leaf_limit = 60000;

enum Kind { castling, en_passant, promotion, check, pin, ending, plain, kinds };
const char* kind_names[kinds] = {"castling", "en passant", "promotion", "check", "pin", "ending", "plain"};
constexpr size_t per_kind[kinds] = {45, 45, 45, 45, 45, 45, 30};
std::vector<std::string> picked[kinds];
std::set<std::string> seen;
int sample_counter = 0;

std::string fen_now() {
    char fen[128];
    get_fen(board, fen);
    return fen;
}

// Kinds of the position by its legal moves and men.
std::vector<Kind> kinds_of() {
    std::vector<Kind> out;
    SearchNode& n = *board.current_node;
    n.count = 0;
    gen_all(board);
    bool c = false, e = false, p = false;
    for (int i = 0; i < n.count; i++) {
        Move m = n.moves[i];
        c |= move_is_castle(m);
        e |= move_is_ep(m);
        p |= move_is_promotion(m);
    }
    if (c) out.push_back(castling);
    if (e) out.push_back(en_passant);
    if (p) out.push_back(promotion);
    if (in_check(board)) out.push_back(check);
    for (int code = 1; code <= 12; code++)
        for (PieceNode* node = board.list_head[code]; node; node = node->next)
            if (piece_type[code] != king && pin_direction(board, node->square, piece_colour(code)) &&
                (out.empty() || out.back() != pin))
                out.push_back(pin);
    if (board.men_total <= 10) out.push_back(ending);
    if (out.empty()) out.push_back(plain);
    return out;
}

void consider() {
    std::string fen = fen_now();
    if (seen.count(fen)) return;
    for (Kind k : kinds_of()) {
        // Every third candidate of a kind, so positions come from many games.
        if (picked[k].size() >= per_kind[k] || (++sample_counter % 3)) continue;
        picked[k].push_back(fen);
        seen.insert(fen);
        return;
    }
}

// Plays one game's move text; stops at the first token that is no legal move.
void play_moves(const std::string& text) {
    new_game(board);
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        size_t dot = w.find_last_of('.');
        if (dot != std::string::npos) w = w.substr(dot + 1);
        if (w.empty() || !std::isalpha(static_cast<unsigned char>(w[0]))) continue;
        char token[32];
        std::snprintf(token, sizeof token, "%s", w.c_str());
        Move m;
        if (!parse_san(board, token, &m)) return;
        do_move(board, m);
        keep_history_room(board);
        consider();
    }
}

void read_pgn(const std::string& path) {
    std::ifstream in(path);
    std::string line, moves;
    int depth = 0;   // inside comments or variations
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            if (!moves.empty()) play_moves(moves);
            moves.clear();
            continue;
        }
        for (char ch : line) {
            if (ch == '{' || ch == '(') depth++;
            else if (ch == '}' || ch == ')') depth--;
            else if (!depth) moves += ch;
        }
        moves += ' ';
    }
    if (!moves.empty()) play_moves(moves);
}

void read_epd(const std::string& path, size_t every) {
    std::ifstream in(path);
    std::string line;
    for (size_t i = 0; std::getline(in, line); i++) {
        if (i % every) continue;
        std::istringstream f(line);
        std::string a, b, c, d;
        if (!(f >> a >> b >> c >> d)) continue;
        std::string fen = a + " " + b + " " + c + " " + d + " 0 1";
        if (!fen_is_valid(fen.c_str()) || !set_fen(board, fen.c_str())) continue;
        fen = fen_now();
        if (seen.insert(fen).second) picked[plain].push_back(fen);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR STOCKFISH\n", argv[0]);
        return 1;
    }
    init_attack_tables();
    build_pst();
    init_searcher(board);
    std::string data = argv[1];
    read_pgn(data + "/capablanca.pgn");
    read_pgn(data + "/carlsen.pgn");
    read_epd(data + "/wac.epd", 10);
    read_epd(data + "/ecm.epd", 40);
    read_epd(data + "/arasan2024.epd", 10);

    if (uci_perft(argv[2], "8/8/8/8/8/8/8/K6k w - - 0 1", 1) != 3) {
        std::fprintf(stderr, "cannot start %s\n", argv[2]);
        return 1;
    }
    for (int k = 0; k < kinds; k++) {
        std::fprintf(stderr, "%s: %zu\n", kind_names[k], picked[k].size());
        for (const std::string& fen : picked[k]) {
            set_fen(board, fen.c_str());
            int depth = 1;
            while (depth < 5 && perft_count(board, depth + 1, false) <= leaf_limit) depth++;
            long long count = uci_perft(argv[2], fen, depth);
            std::printf("%s ;D%d %lld\n", fen.c_str(), depth, count);
        }
    }
    return 0;
}
