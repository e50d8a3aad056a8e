// The one command interpreter for every input source.
#pragma once

bool parse_commands(char** words);   // true: worked through; false: stop

// The words of one line of standard input. Differs from parse_commands only where a
// command's argument is the rest of its line ("name": an opponent's name has blanks).
bool parse_input_line(char** words);

// As parse_commands, but stops before the first command whose arguments may go on past
// the end of the list and stores that command's index in *stopped_at (the number of
// words when everything ran). Used to interpret a long text piece by piece.
bool parse_complete_commands(char** words, int* stopped_at);

// The analysis rule: an analysis search without time limit is running and the main
// board's position differs from the one at entry to the innermost parse_commands.
bool analysis_restart_due();

// The name of the interpreter's i-th command, nullptr past the last.
const char* command_name(int i);
