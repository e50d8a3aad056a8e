// Reading input while a search runs.
#pragma once
#include <cstdint>

// The search's input hook: every input line that has arrived is carried out; a command
// that cannot wait ends the search (request_stop).
void check_input();
bool input_available();
bool read_line(char* buffer);   // one line of at most 255 characters; false at end of input
