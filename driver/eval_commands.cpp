// Evaluation commands: pht, eht, score, runeval. (stubs)
#include "driver/commands.h"

CommandResult cmd_pht(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_eht(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_score(CommandArgs&) { return command_go_on; }
CommandResult cmd_runeval(CommandArgs& a) { a.take(); return command_go_on; }
