// Game commands: ?, ., force, exit, result, new, setboard, undo, remove, go, analyze,
// and move words.
#include <cstring>

#include "board/board.h"
#include "driver/commands.h"
#include "board/notation.h"
#include "driver/console.h"
#include "driver/game.h"
#include "driver/interpreter.h"
#include "driver/state.h"
#include "driver/time_control.h"
#include "hash/tt.h"
#include "search/searcher.h"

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

}  // namespace

CommandResult cmd_move_now(CommandArgs&) {
    abort_search = 1;
    return command_go_on;
}

CommandResult cmd_status(CommandArgs&) { return command_go_on; }

CommandResult cmd_force(CommandArgs&) {
    engine_side = 2;
    return command_go_on;
}

CommandResult cmd_exit(CommandArgs&) {
    analysis_mode = false;
    return time_control.infinite ? command_stop : command_go_on;
}

CommandResult cmd_result(CommandArgs& a) {
    abort_search = 1;
    const char* w = a.take();
    if (!w)
        game_result = 0;
    else if (std::strcmp(w, "1-0") == 0)
        game_result = 1;
    else if (std::strcmp(w, "0-1") == 0)
        game_result = 2;
    else if (std::strcmp(w, "1/2-1/2") == 0)
        game_result = 3;
    else
        game_result = 0;
    while (a.take()) {}   // the comment
    write_game_record(main_board);
    return command_go_on;
}

CommandResult cmd_new(CommandArgs&) {
    clear_hash();
    new_game(main_board);
    game_result = 0;
    engine_side = 1;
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
    game_result = 0;
    return command_go_on;
}

CommandResult cmd_undo(CommandArgs&) {
    if (main_board.hply > 0) undo_move(main_board);
    return command_go_on;
}

CommandResult cmd_remove(CommandArgs&) {
    for (int i = 0; i < 2; i++)
        if (main_board.hply > 0) undo_move(main_board);
    return command_go_on;
}

CommandResult cmd_go(CommandArgs&) {
    engine_side = main_board.player;
    if (analysis_restart_due()) return command_stop;
    return command_go_on;
}

CommandResult cmd_analyze(CommandArgs&) {
    analysis_mode = true;
    if (analysis_restart_due()) return command_stop;
    return command_go_on;
}

CommandResult handle_move_word(const char* word) {
    Move m = coord_to_move(word);
    if (!m || !complete_move(main_board, &m)) {
        print_std("Error (unknown command): %s\n", word);
        return command_go_on;
    }
    do_move(main_board, m);
    keep_history_room(main_board);
    return command_go_on;
}
