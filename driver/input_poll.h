// Reading input while a search runs.
#pragma once

struct Searcher;

bool input_available();
bool read_line(char* buffer);   // one line of at most 255 characters; false at end of input
void check_input(Searcher& s);
