// Game flow around the search: result detection, the game record, thinking,
// pondering and analysis.
#include "driver/game.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "driver/console.h"
#include "search/searcher.h"

namespace {

bool king_safe_after(Searcher& s, Move m) {
    do_move(s, m);
    bool safe = !attacked(s, s.player, king_square(s, s.opponent));
    undo_move(s);
    return safe;
}

bool has_legal_move(Searcher& s) {
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    for (int i = 0; i < node.count; i++)
        if (king_safe_after(s, node.moves[i])) return true;
    return false;
}

int announce(bool print, int code, const char* line) {
    if (print) print_std("%s", line);
    return code;
}

}  // namespace

int get_result(Searcher& s, bool print) {
    if (!has_legal_move(s)) {
        // Mate or stalemate is decided by the attack test itself, whatever the
        // history records say about the position.
        if (attacked(s, s.opponent, king_square(s, s.player)))
            return s.player == black ? announce(print, 1, "1-0 {White mates}\n")
                                     : announce(print, 2, "0-1 {Black mates}\n");
        return announce(print, 3, "1/2-1/2 {Stalemate}\n");
    }
    if (s.hply >= 2 && s.fifty >= 2) {
        // History starts at the set-up, so nothing below index 0 is ever compared.
        int low = s.hply - 2 * (s.fifty / 2);
        if (low < 0) low = 0;
        int matches = 0;
        for (int i = s.hply - 2; i >= low; i -= 2)
            if (s.history[i].hash_key == s.hash_key) matches++;
        if (matches >= 2) return announce(print, 3, "1/2-1/2 {Draw by repetition}\n");
    }
    if (s.fifty >= 100) return announce(print, 3, "1/2-1/2 {Draw by fifty move rule}\n");
    if (s.pawn_count[white] == 0 && s.pawn_count[black] == 0 &&
        s.piece_material[white] + s.piece_material[black] <= 3)
        return announce(print, 3, "1/2-1/2 {Draw by insufficent material}\n");
    return 0;
}

void write_game_record(const Board& b) {
    print_log("\n[FEN \"%s\"]\n", last_fen);
    char text[16];
    for (int i = 0; i < b.hply; i++) {
        int ply = b.history_base + i;   // game ply: numbers stay right after a set-up
        if (ply % 16 == 0) print_log("\n");
        if (ply % 2 == 0) print_log("%d.", ply / 2 + 1);
        move_to_coord(b.history[i].move, text);
        print_log("%s ", text);
    }
    print_log("\n\n");
}
