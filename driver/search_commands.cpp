// Search and table commands: clear_hash, ht, pvstyle, runsearch. (stubs)
#include "driver/commands.h"

CommandResult cmd_clear_hash(CommandArgs&) { return command_go_on; }
CommandResult cmd_ht(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_pvstyle(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_runsearch(CommandArgs& a) { a.take(); return command_go_on; }
