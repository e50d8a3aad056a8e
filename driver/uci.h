// The UCI dialogue. A first input line "uci" switches the engine to it for the rest of
// the run; the XBoard interpreter is then never reached again.
#pragma once

struct ThinkingLine;
struct ProgressLine;

extern bool uci_mode;

bool is_uci_request(const char* line);   // the line holds the one word "uci"
void run_uci();                          // answers "uci", then the dialogue until quit or end of input
void uci_check_input();                  // the input poll in UCI mode: the lines waiting
void print_uci_thinking(const ThinkingLine& t);   // the search's thinking as an info line
void print_uci_progress(const ProgressLine& p);   // currmove, or the counters alone
