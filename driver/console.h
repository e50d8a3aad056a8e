// The console: its process settings, the configuration file and reading input lines
// (output, the log and the word splitter are base/io.h's).
#pragma once
#include <cstdint>

#include "base/io.h"

extern int32_t start_time;       // ms, the clock at start-up: log lines are stamped from it

constexpr int max_line = 256;    // one input line, the terminating zero included

void set_up_console();   // unbuffered streams, SIGINT and SIGPIPE ignored, the random seed
// Finds vorlane.ini (working directory, user's configuration directory, installed data
// directory) and makes its directory the working directory, the file kept open for
// read_ini; false when it is nowhere.
bool enter_config_dir();
// "Vorlane.ini not found!" after whatever output was held, and on standard error the
// directories it was looked for in.
void report_missing_ini();
bool read_ini();   // the file enter_config_dir found, else the working directory's

// One line of at most size - 1 characters from standard input, newline kept (a carriage
// return alone ends a line too, and reads as a newline), read with read(2) so that
// nothing waits in a library buffer behind the readiness test of the input poll
// (XBoard's and UCI's lines alike). A longer line comes back in pieces. A byte-order
// mark in front of the input is skipped. Returns the bytes read (zero bytes among them),
// 0 at end of input.
int read_input_line(char* buffer, int size = max_line);
