// Console and log output, the clock, word splitting, reading input lines.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

extern bool log_on;
extern FILE* log_file;
extern char log_name[256];
extern int32_t start_time;
extern std::atomic<bool> bitbases_ready;

constexpr int max_words = 256;   // word list entries, the terminating null included
constexpr int max_line = 256;    // one input line, the terminating zero included
constexpr int log_slots = 1000;  // log000.txt .. log999.txt

int32_t get_time();
int tokenize(char* text, char** words);   // at most max_words - 1 words; returns count + 1
bool is_word_separator(char c);           // the separators of tokenize: " =\n\r\t"
void print_std(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print_console(const char* format, ...) __attribute__((format(printf, 1, 2)));  // stdout only
void open_log();
void close_log();
bool read_ini();

// One line of at most max_line - 1 characters from standard input, newline kept, read
// with read(2) so that nothing waits in a library buffer behind the readiness test of
// the input poll. A longer line comes back in pieces. False at end of input.
bool read_input_line(char* buffer);
