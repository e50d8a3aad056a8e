// Output to the console and the log, the millisecond clock and the word splitter: the
// helpers every part of the engine uses. Nothing of the engine is included here.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>

constexpr int max_words = 256;   // word list entries, the terminating null included
constexpr int log_slots = 1000;  // log000.txt .. log999.txt

// The log: every output line, and the input lines the driver logs.
extern bool log_on;
extern FILE* log_file;
extern char log_name[256];

int32_t get_time();
// Milliseconds from a get_time() value to now: the clock wraps every 49.7 days, so the
// difference is taken modulo 2^32 (a signed subtraction would overflow there).
inline int32_t clock_diff(int32_t later, int32_t earlier) { return int32_t(uint32_t(later) - uint32_t(earlier)); }
inline int32_t ms_since(int32_t start) { return clock_diff(get_time(), start); }
// The word splitter: the next word of *rest, ended in place by a zero, and *rest moved
// past it; nullptr when only separators are left.
char* next_token(char** rest, const char* separators);
int tokenize(char* text, char** words);   // at most max_words - 1 words; returns count + 1
bool is_word_separator(char c);           // the separators of tokenize: " =\n\r\t"
void print_std(const char* format, ...) __attribute__((format(printf, 1, 2)));    // stdout and the log
void print_log(const char* format, ...) __attribute__((format(printf, 1, 2)));    // the log only
void print_console(const char* format, ...) __attribute__((format(printf, 1, 2)));  // stdout only

// A dialogue that owns standard output for its own lines (UCI) sets stdout_reserved:
// print_std and print_console then reach the log only, and the dialogue writes with
// print_reserved (stdout and the log).
extern std::atomic<bool> stdout_reserved;
void print_reserved(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print_error(const char* format, ...) __attribute__((format(printf, 1, 2)));  // stderr only

// Standard output held back: what print_std and print_console would write waits (the log
// still gets it at once) until release_output, which writes it out or drops it. A program
// that starts the engine sees nothing before it has said something.
void hold_output();
void release_output(bool write_held);
bool output_held();

void open_log();    // the first free log/logNNN.txt; no log/ directory: no log
void close_log();   // closes and deletes the log file
