// Move words: a position (a FEN line, else the start) and then words read as SAN and as
// coordinate moves. Whatever either reader accepts must be one of the legal moves, and
// its coordinate text must read back as the same move; accepted moves are played on.
// Under standard rules and Chess960's (castling as king takes rook, O-O from any start).
#include <cstring>
#include <vector>

#include "board/movegen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "engine_support.h"

namespace {

constexpr size_t max_input = 4096;
constexpr int max_plies = 300;

bool is_legal(Searcher& s, Move m) {
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    std::vector<Move> all(node.moves, node.moves + node.count);
    for (Move g : all) {
        if (g != m) continue;
        do_move(s, g);
        bool legal = !attacked(s, s.player, king_square(s, s.opponent));
        undo_move(s);
        if (legal) return true;
    }
    return false;
}

void one_text(char* text) {
    Searcher& s = fuzz::own_board();
    char* words = text;
    if (char* line_end = std::strchr(text, '\n')) {
        *line_end = 0;
        words = line_end + 1;
        if (!set_fen(s, text)) new_game(s);
    } else {
        new_game(s);
    }
    int plies = 0;
    for (char* w = std::strtok(words, " \t\r\n"); w && plies < max_plies; w = std::strtok(nullptr, " \t\r\n")) {
        char san[256];
        std::snprintf(san, sizeof san, "%s", w);
        Move m = 0;
        Move by_san = parse_san(s, san, &m) ? m : 0;
        if (by_san) fuzz::check(is_legal(s, by_san), "parse_san gave an illegal move");
        Move by_coord = coord_to_move(w);
        if (by_coord && complete_move(s, &by_coord)) {
            fuzz::check(is_legal(s, by_coord), "complete_move gave an illegal move");
            char coord[16];
            move_to_uci(s, by_coord, coord);   // Chess960: castling as king takes rook
            Move again = coord_to_move(coord);
            fuzz::check(again && complete_move(s, &again) && again == by_coord, "coordinate text reads back otherwise");
        } else {
            by_coord = 0;
        }
        if (Move play = by_san ? by_san : by_coord) {
            char long_text[16];
            move_to_long(play, long_text);
            do_move(s, play);
            keep_history_room(s);
            plies++;
        }
    }
}

}  // namespace

// The words under standard rules and under Chess960's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_input) return 0;
    static char text[max_input + 1];
    for (bool rules : {false, true}) {
        std::memcpy(text, data, size);
        text[size] = 0;
        chess960 = rules;
        one_text(text);
    }
    chess960 = false;
    return 0;
}
