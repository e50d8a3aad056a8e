// Clock commands: level, st, sd, time, otim. (stubs until the driver lands)
#include "driver/commands.h"
#include "driver/time_control.h"

TimeControl time_control;
int32_t search_start_time = 0;
int32_t setup_flag = 0;

CommandResult cmd_st(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_sd(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_level(CommandArgs& a) { a.take(); a.take(); a.take(); return command_go_on; }
CommandResult cmd_time(CommandArgs& a) { a.take(); return command_go_on; }
CommandResult cmd_otim(CommandArgs& a) { a.take(); return command_go_on; }
