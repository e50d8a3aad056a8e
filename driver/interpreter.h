// The one command interpreter for every input source.
#pragma once

bool parse_commands(char** words);   // true: worked through; false: stop
