// Book commands: book, build, merge. (stubs)
#include "driver/commands.h"

// Consume the arguments of the three book commands, drop their values and return command_go_on
// without touching a book.
CommandResult cmd_book(CommandArgs& a) { if (a.peek()) a.take(); return command_go_on; }
CommandResult cmd_build(CommandArgs& a) { for (int i = 0; i < 5; i++) a.take(); return command_go_on; }
CommandResult cmd_merge(CommandArgs& a) { for (int i = 0; i < 5; i++) a.take(); return command_go_on; }
