// The one command interpreter for every input source.
#pragma once

bool parse_commands(char** words);   // true: worked through; false: stop

// As parse_commands, but stops before the first command whose arguments may go on past
// the end of the list and stores that command's index in *stopped_at (the number of
// words when everything ran). Used to interpret a long text piece by piece.
bool parse_complete_commands(char** words, int* stopped_at);

// The analysis rule: an analysis search without time limit is running and the main
// board's position differs from the one at entry to the innermost parse_commands.
bool analysis_restart_due();
