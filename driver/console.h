// The console: its process settings, the configuration file and reading input lines
// (output, the log and the word splitter are base/io.h's).
#pragma once
#include <cstdint>

#include "base/io.h"

extern int32_t start_time;       // ms, the clock at start-up: log lines are stamped from it

constexpr int max_line = 256;    // one input line, the terminating zero included

void set_up_console();   // unbuffered streams, SIGINT and SIGPIPE ignored, the random seed
bool read_ini();

// One line of at most max_line - 1 characters from standard input, newline (or a carriage
// return) kept, a byte-order mark in front of the input skipped, read
// with read(2) so that nothing waits in a library buffer behind the readiness test of
// the input poll. A longer line comes back in pieces. False at end of input.
bool read_input_line(char* buffer);
