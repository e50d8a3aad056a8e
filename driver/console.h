// Console and log output, the clock, word splitting.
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

int32_t get_time();
int tokenize(char* text, char** words);   // at most max_words - 1 words; returns count + 1
void print_std(const char* format, ...) __attribute__((format(printf, 1, 2)));
void print_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void open_log();
void close_log();
bool read_ini();
