// Board commands: d, mirror, history, moves, perft. (stubs)
#include "driver/commands.h"

CommandResult cmd_d(CommandArgs&) { return command_go_on; }
CommandResult cmd_mirror(CommandArgs&) { return command_go_on; }
CommandResult cmd_history(CommandArgs&) { return command_go_on; }
CommandResult cmd_moves(CommandArgs&) { return command_go_on; }
CommandResult cmd_perft(CommandArgs& a) { a.take(); return command_go_on; }
