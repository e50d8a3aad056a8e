// Game commands: ?, ., force, exit, result, new, setboard, undo, remove, go, analyze,
// and move words. (stubs until the driver lands)
#include "driver/commands.h"
#include "driver/console.h"

CommandResult cmd_move_now(CommandArgs&) { return command_go_on; }
CommandResult cmd_status(CommandArgs&) { return command_go_on; }
CommandResult cmd_force(CommandArgs&) { return command_go_on; }
CommandResult cmd_exit(CommandArgs&) { return command_go_on; }
CommandResult cmd_result(CommandArgs& a) { while (a.take()) {} return command_go_on; }
CommandResult cmd_new(CommandArgs&) { return command_go_on; }
CommandResult cmd_setboard(CommandArgs& a) { for (int i = 0; i < 6 && a.peek(); i++) a.take(); return command_go_on; }
CommandResult cmd_undo(CommandArgs&) { return command_go_on; }
CommandResult cmd_remove(CommandArgs&) { return command_go_on; }
CommandResult cmd_go(CommandArgs&) { return command_go_on; }
CommandResult cmd_analyze(CommandArgs&) { return command_go_on; }
CommandResult handle_move_word(const char* word) {
    print_std("Error (unknown command): %s\n", word);
    return command_go_on;
}
