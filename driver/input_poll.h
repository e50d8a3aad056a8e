// Reading input while a search runs.
#pragma once
#include <cstdint>

struct Searcher;

bool input_available();
bool read_line(char* buffer);   // one line of at most 255 characters; false at end of input
void check_input(Searcher& s);
void apply_time_limits(int32_t elapsed);   // abort_search once the search's time is up
void check_time_while_waiting();           // slot 0 between pieces of work: the clock only
