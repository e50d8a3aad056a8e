// Protocol and option commands. (stubs until the driver lands)
#include "driver/commands.h"
#include "driver/console.h"
#include <cstdlib>

CommandResult cmd_protover(CommandArgs& a) { a.take(); print_std("feature done=1\n"); return command_go_on; }
CommandResult cmd_ignore(CommandArgs&) { return command_go_on; }
CommandResult cmd_ignore_word(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_name(CommandArgs& a) { print_std("Hello %s!\n", a.take()); return command_go_on; }
CommandResult cmd_hard(CommandArgs&) { return command_go_on; }
CommandResult cmd_easy(CommandArgs&) { return command_go_on; }
CommandResult cmd_quit(CommandArgs&) { print_std("Bye Bye\n"); std::exit(0); }
CommandResult cmd_resign(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_smp_depth(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_mt(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_egbb_path(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_egtpath(CommandArgs& a) { a.take(); a.take(); return command_go_on; }
CommandResult cmd_egbb_cache_size(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_egbb_load_type(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_log(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_help(CommandArgs&) { return command_go_on; }
