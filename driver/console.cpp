// Console and log output, the millisecond clock and the word splitter.
#include "driver/console.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <sys/time.h>

bool log_on = false;
FILE* log_file = nullptr;
char log_name[256] = "";
int32_t start_time = 0;
std::atomic<bool> bitbases_ready{false};

namespace {
std::mutex print_lock;
}

int32_t get_time() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int32_t(uint32_t(int64_t(tv.tv_sec) * 1000 + tv.tv_usec / 1000));
}

int tokenize(char* text, char** words) {
    int n = 0;
    char* p = text;
    while (n < max_words - 1) {
        p += std::strspn(p, " =\n\r\t");
        if (!*p) break;
        words[n++] = p;
        p += std::strcspn(p, " =\n\r\t");
        if (!*p) break;
        *p++ = 0;
    }
    words[n] = nullptr;
    return n + 1;
}

void print_std(const char* format, ...) {
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    if (log_on && log_file) {
        va_list copy;
        va_copy(copy, ap);
        std::vfprintf(log_file, format, copy);
        va_end(copy);
        std::fflush(log_file);
    }
    std::vprintf(format, ap);
    va_end(ap);
    std::fflush(stdout);
}

void print_log(const char* format, ...) {
    if (!log_on || !log_file) return;
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    std::vfprintf(log_file, format, ap);
    va_end(ap);
    std::fflush(log_file);
}

void open_log() {}
void close_log() {}
bool read_ini() { return true; }
