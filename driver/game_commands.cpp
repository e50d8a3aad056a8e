// Game commands: ?, ., force, exit, result, new, setboard, undo, remove, go, analyze,
// and move words.
#include <cstring>

#include "board/board.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/exclusions.h"
#include "driver/game.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "hash/tt.h"
#include "search/clear_hash.h"
#include "search/find_best_move.h"
#include "search/stop.h"

namespace {

// The FEN words of "setboard", each followed by one blank. False when they do not fit,
// which no valid FEN text comes near.
bool join_fen_words(CommandArgs& a, char* text, size_t size) {
    size_t length = 0;
    bool fits = true;
    for (int i = 0; i < 6; i++) {
        if (i >= 4 && !a.peek()) break;
        const char* w = a.take();
        size_t n = std::strlen(w);
        if (length + n + 2 > size) {
            fits = false;
            continue;
        }
        std::memcpy(text + length, w, n);
        length += n;
        text[length++] = ' ';
    }
    text[length] = 0;
    return fits;
}

// After a search started here: a command that came in meanwhile may have switched
// analysis on; it starts on the position as it stands now.
CommandResult after_think() {
    if (analysis_mode && game_result == game_running && !search_is_running()) return analyse();
    return command_go_on;
}

}  // namespace

CommandResult cmd_move_now(CommandArgs&) {
    request_stop();
    return command_go_on;
}

// Also after a search that ended at its depth: it reports that search's last state.
// Before the first search (no root moves yet) there is nothing to report: the start
// time and the current move would be meaningless.
CommandResult cmd_status(CommandArgs&) {
    SearchStatus st;
    if (!search_status(&st)) return command_go_on;
    char text[16];
    move_to_long(st.current_move, text);
    print_std("stat01: %d %lld %d %d %d %s\n", st.elapsed / 10, st.nodes, st.depth, st.moves_left, st.moves, text);
    return command_go_on;
}

CommandResult cmd_force(CommandArgs&) {
    engine_side = engine_plays_neither;
    return command_go_on;
}

CommandResult cmd_exit(CommandArgs&) {
    analysis_mode = false;
    return game_search.infinite ? command_stop : command_go_on;
}

CommandResult cmd_result(CommandArgs& a) {
    request_stop();
    const char* w = a.take();
    if (!w)
        game_result = game_running;
    else if (std::strcmp(w, "1-0") == 0)
        game_result = white_won;
    else if (std::strcmp(w, "0-1") == 0)
        game_result = black_won;
    else if (std::strcmp(w, "1/2-1/2") == 0)
        game_result = game_drawn;
    else
        game_result = game_running;
    while (a.take()) {}   // the comment
    write_game_record(main_board);
    return command_go_on;
}

CommandResult cmd_new(CommandArgs&) {
    clear_hash();
    chess960 = false;
    new_game(main_board);
    reset_exclusions();
    new_strength_seed();
    game_result = game_running;
    engine_side = engine_plays_black;
    return command_go_on;
}

// Sent after "new": Chess960 ("fischerandom") or standard rules until the next "new". The
// board stands as it is (a standard position is one of Chess960 as well); xboard sends
// the start position with setboard.
CommandResult cmd_variant(CommandArgs& a) {
    const char* name = a.take();
    if (!std::strcmp(name, "fischerandom")) chess960 = true;
    else if (!std::strcmp(name, "normal")) chess960 = false;
    else print_std("Error (unsupported variant): %s\n", name);
    return command_go_on;
}

// A bad FEN changes nothing: it is refused before the tables are cleared.
CommandResult cmd_setboard(CommandArgs& a) {
    char fen[256];
    if (!join_fen_words(a, fen, sizeof fen) || !fen_is_valid(fen)) {
        print_std("tellusererror Illegal position\n");
        return command_go_on;
    }
    clear_hash();
    set_fen(main_board, fen);
    reset_exclusions();
    game_result = game_running;
    return command_go_on;
}

CommandResult cmd_undo(CommandArgs&) {
    if (main_board.hply > 0) undo_move(main_board);
    reset_exclusions();
    return command_go_on;
}

CommandResult cmd_remove(CommandArgs&) {
    for (int i = 0; i < 2; i++)
        if (main_board.hply > 0) undo_move(main_board);
    reset_exclusions();
    return command_go_on;
}

CommandResult cmd_go(CommandArgs&) {
    engine_side = main_board.player;
    if (search_is_running()) {
        // No second search: pondering gives way to thinking on the real position; a
        // search for the engine's move or an analysis goes on.
        if (game_search.pondering) {
            game_search.pondering = false;
            return command_stop;
        }
        return command_go_on;
    }
    if (analysis_restart_due()) return command_stop;
    if (game_result != game_running) return command_go_on;
    if (analysis_mode) return analyse();
    think();
    return after_think();
}

CommandResult cmd_analyze(CommandArgs&) {
    analysis_mode = true;
    if (search_is_running()) {
        // An analysis goes on; any other search stops, and the analysis starts after it.
        if (game_search.infinite && !game_search.pondering) return command_go_on;
        game_search.pondering = false;
        return command_stop;
    }
    if (analysis_restart_due()) return command_stop;
    if (game_result != game_running) return command_go_on;
    return analyse();
}

CommandResult handle_move_word(const char* word) {
    Move m = coord_to_move(word);
    bool legal = m && complete_move(main_board, &m);
    if (!m && chess960) legal = castle_token_move(main_board, word, &m);   // "O-O", "O-O-O"
    if (legal) {
        do_move(main_board, m);
        keep_history_room(main_board);
        reset_exclusions();
    } else {
        print_std("Error (unknown command): %s\n", word);
    }

    if (game_search.pondering) {
        game_search.pondering = false;
        if (!game_search.infinite) return command_stop;   // ends the prediction search
        if (legal && same_move(m, ponder_move)) {
            print_std("ponder hit\n");
            game_search.infinite = false;
            ponder_hit(&clock_settings);
            return command_go_on;
        }
        print_std("ponder miss\n");
        return command_stop;
    }
    if (analysis_restart_due()) return command_stop;
    if (!legal || game_result != game_running || search_is_running()) return command_go_on;
    if (analysis_mode) return analyse();
    if (engine_side != main_board.player) return command_go_on;
    think();
    return after_think();
}
