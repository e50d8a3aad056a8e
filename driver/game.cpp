// Game flow around the search: result detection, the game record, thinking,
// pondering and analysis.
#include "driver/game.h"

#include "board/attacks.h"
#include "board/legal.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "driver/console.h"
#include "driver/exclusions.h"
#include "driver/game_search.h"
#include "driver/state.h"
#include "search/searcher.h"
#include "search/stop.h"

namespace {

// The game flow's last search: its line gives the move to ponder on.
SearchResult last_result;

// A search of the main Searcher's position for the game flow.
const SearchResult& game_search_of(SearchMode mode) {
    last_result = run_search(game_request(*main_searcher, mode));
    return last_result;
}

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

// The search played on a copy; the main board may have moved on meanwhile, so the
// move is played only if it is legal here (as the generator's own move word).
Move legal_on_main_board(Move m) { return legal_move_word(main_board, m); }

// Steps after the search of the engine's own move (score: the result's), searched in the
// position with key root_key. True when pondering may follow.
bool play_move(Move m, int score, uint64_t root_key) {
    if (analysis_mode || engine_side != main_board.player || main_board.hash_key != root_key)
        return false;
    m = legal_on_main_board(m);
    if (m == 0) return false;
    do_move(main_board, m);
    keep_history_room(main_board);
    reset_exclusions();

    if (score < -resign_value) {
        if (++resign_count == 3) {
            print_std("resign\n");
            return false;
        }
    } else {
        resign_count = 0;
    }

    game_result = get_result(main_board, false);
    if (game_result == game_drawn) print_std("offer draw\n");
    char text[16];
    move_to_xboard(m, text);
    print_log("<%012d>", ms_since(start_time));
    print_std("move %s\n", text);
    if (game_result != game_running) {
        get_result(main_board, true);
        return false;
    }
    return true;
}

// Result check, search and move: true when pondering may follow.
bool think_once() {
    int result = get_result(main_board, true);
    if (result != game_running) {
        game_result = result;
        return false;
    }
    copy_board(*main_searcher, main_board);
    uint64_t root_key = main_board.hash_key;
    const SearchResult& r = game_search_of(mode_think);
    return play_move(r.move, r.score, root_key);
}

}  // namespace

int get_result(Searcher& s, bool print) {
    if (!has_legal_move(s)) {
        // Mate or stalemate is decided by the attack test itself, whatever the
        // history records say about the position.
        if (attacked(s, s.opponent, king_square(s, s.player)))
            return s.player == black ? announce(print, white_won, "1-0 {White mates}\n")
                                     : announce(print, black_won, "0-1 {Black mates}\n");
        return announce(print, game_drawn, "1/2-1/2 {Stalemate}\n");
    }
    if (s.hply >= 2 && s.fifty >= 2) {
        // History starts at the set-up, so nothing below index 0 is ever compared.
        int low = s.hply - 2 * (s.fifty / 2);
        if (low < 0) low = 0;
        int matches = 0;
        for (int i = s.hply - 2; i >= low; i -= 2)
            if (s.history[i].hash_key == s.hash_key) matches++;
        if (matches >= 2) return announce(print, game_drawn, "1/2-1/2 {Draw by repetition}\n");
    }
    if (s.fifty >= 100) return announce(print, game_drawn, "1/2-1/2 {Draw by fifty move rule}\n");
    if (s.pawn_count[white] == 0 && s.pawn_count[black] == 0 &&
        s.piece_material[white] + s.piece_material[black] <= 3)
        return announce(print, game_drawn, "1/2-1/2 {Draw by insufficent material}\n");
    return game_running;
}

void write_game_record(const Board& b) {
    print_log("\n[FEN \"%s\"]\n", last_fen);
    char text[16];
    for (int i = 0; i < b.hply; i++) {
        int ply = b.history_base + i;   // game ply: numbers stay right after a set-up
        if (ply % 16 == 0) print_log("\n");
        if (ply % 2 == 0) print_log("%d.", ply / 2 + 1);
        move_to_xboard(b.history[i].move, text);
        print_log("%s ", text);
    }
    print_log("\n\n");
}

void think() {
    if (think_once() && ponder_enabled) ponder();
}

// A loop rather than ponder -> think -> ponder calls: a long game with pondering
// would otherwise nest one level per move.
void ponder() {
    GameSearch& g = game_search;
    for (;;) {
        g.pondering = true;
        Move candidate = 0;
        bool predicted = true;
        if (last_result.pv_length > 1) {
            candidate = last_result.pv[1];
        } else {
            print_std("Pondering for opponent's move ...\n");
            copy_board(*main_searcher, main_board);
            const uint64_t key = main_board.hash_key;
            const int player = main_board.player, hply = main_board.hply;
            candidate = game_search_of(mode_predict).move;
            predicted = g.pondering;
            // "new", "setboard" or "undo" during the prediction changed the game: the
            // predicted move belongs to a position that is gone.
            if (main_board.hash_key != key || main_board.player != player || main_board.hply != hply)
                candidate = 0;
        }
        if (predicted) {
            candidate = legal_on_main_board(candidate);
            if (candidate == 0) {
                g.pondering = false;
                return;
            }
            char text[16];
            move_to_long(candidate, text);
            print_std("pondering after move [%s]\n", text);
            ponder_move = candidate;
            g.infinite = true;
            copy_board(*main_searcher, main_board);
            do_move(*main_searcher, candidate);
            uint64_t root_key = main_searcher->hash_key;
            const SearchResult& reply = game_search_of(mode_ponder);
            if (!g.infinite) {
                // Ponder hit: the pondering search was the real one.
                if (!play_move(reply.move, reply.score, root_key) || !ponder_enabled) return;
                continue;
            }
        }
        g.infinite = false;
        if (g.pondering) {
            g.pondering = false;   // the search ended by itself
            return;
        }
        if (analysis_mode || engine_side != main_board.player || game_result != game_running) return;
        if (!think_once() || !ponder_enabled) return;
    }
}

CommandResult analyse() {
    for (;;) {
        game_search.infinite = true;
        copy_board(*main_searcher, main_board);
        const bool stopped = run_search(game_request(*main_searcher, mode_analyse)).stopped;
        if (stopped) {
            if (analysis_mode) continue;
            game_search.infinite = false;
            return command_go_on;
        }
        // Ended by itself (no move, one move, book, depth): drop the rest of the line.
        game_search.infinite = false;
        request_stop();
        return command_return_true;
    }
}
