// Reading input while a search runs.
#pragma once
#include <cstdint>
#include "search/search_hooks.h"

// While set (bench), the poll reads no input: lines wait until the benchmark is over.
extern bool hold_input;

bool input_available();
bool read_line(char* buffer);   // one line of at most 255 characters; false at end of input
