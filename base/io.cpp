// Console and log output, the millisecond clock, the word splitter and the log files.
#include "base/io.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <sys/time.h>

// Sends formatted text to standard output, the log file or both, and supplies the clock and the
// word splitter. The print functions differ in the stream flags they hand to write_out and in how
// they treat stdout_reserved; each holds print_lock while it writes. Text reaches the log while
// log_on is set and log_file is open. open_log fills log_file and log_name but never sets log_on,
// only clears it when the file cannot be created.
bool log_on = false;
FILE* log_file = nullptr;
char log_name[256] = "";
std::atomic<bool> stdout_reserved{false};

namespace {

std::mutex print_lock;

// The held standard output. Past its size the holding ends: so much start-up output is
// no quiet start any more.
char held[1 << 16];
size_t held_length = 0;
bool holding = false;

// The holding ends; what was held goes out first when `write` is set (unflushed).
void stop_holding(bool write) {
    if (write && held_length) std::fwrite(held, 1, held_length, stdout);
    held_length = 0;
    holding = false;
}

void write_stdout(const char* text, size_t n) {
    if (holding) {
        if (held_length + n <= sizeof held) {
            std::memcpy(held + held_length, text, n);
            held_length += n;
            return;
        }
        stop_holding(true);
    }
    std::fwrite(text, 1, n, stdout);
    std::fflush(stdout);
}

constexpr char separators[] = " =\n\r\t";

// Formats once and writes the text in one piece to each stream, so that concurrent
// writers never interleave inside a line. Texts longer than the buffer are formatted
// straight to the streams.
void write_out(bool to_stdout, bool to_log, const char* format, va_list ap) {
    char buffer[4096];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return;
    if (size_t(n) < sizeof buffer) {
        if (to_stdout) write_stdout(buffer, size_t(n));
        if (to_log) {
            std::fwrite(buffer, 1, n, log_file);
            std::fflush(log_file);
        }
        return;
    }
    if (to_stdout) {
        // Too long to hold: what is held goes first, then the text, and the holding ends.
        stop_holding(true);
        va_copy(copy, ap);
        std::vfprintf(stdout, format, copy);
        va_end(copy);
        std::fflush(stdout);
    }
    if (to_log) {
        va_copy(copy, ap);
        std::vfprintf(log_file, format, copy);
        va_end(copy);
        std::fflush(log_file);
    }
}

}  // namespace

int32_t get_time() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Keeps the low 32 bits of the milliseconds, so the value may be negative and has meaning only
    // in a clock_diff.
    return int32_t(uint32_t(int64_t(tv.tv_sec) * 1000 + tv.tv_usec / 1000));
}

// strchr also finds the terminating null of separators, so c == 0 has to be excluded first.
bool is_word_separator(char c) { return c != 0 && std::strchr(separators, c) != nullptr; }

char* next_token(char** rest, const char* separators) {
    char* p = *rest + std::strspn(*rest, separators);
    if (!*p) {
        *rest = p;
        return nullptr;
    }
    char* word = p;
    p += std::strcspn(p, separators);
    if (*p) *p++ = 0;
    *rest = p;
    return word;
}

int tokenize(char* text, char** words) {
    int n = 0;
    char* rest = text;
    while (n < max_words - 1 && (words[n] = next_token(&rest, separators))) n++;
    words[n] = nullptr;
    return n + 1;
}

void print_std(const char* format, ...) {
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    write_out(!stdout_reserved.load(std::memory_order_relaxed), log_on && log_file, format, ap);
    va_end(ap);
}

void print_log(const char* format, ...) {
    if (!log_on || !log_file) return;
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    write_out(false, true, format, ap);
    va_end(ap);
}

void print_console(const char* format, ...) {
    if (stdout_reserved.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    write_out(true, false, format, ap);
    va_end(ap);
}

void print_reserved(const char* format, ...) {
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    write_out(true, log_on && log_file, format, ap);
    va_end(ap);
}

void print_error(const char* format, ...) {
    std::lock_guard<std::mutex> guard(print_lock);
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    std::fflush(stderr);
}

void hold_output() {
    std::lock_guard<std::mutex> guard(print_lock);
    holding = true;
}

void release_output(bool write_held) {
    std::lock_guard<std::mutex> guard(print_lock);
    stop_holding(write_held);
    std::fflush(stdout);
}

bool output_held() {
    std::lock_guard<std::mutex> guard(print_lock);
    return holding;
}

void open_log() {
    char name[sizeof log_name];
    int n = 0;
    // The first name that cannot be opened is taken, so a gap is reused: with 000 and 002 present,
    // n ends at 1.
    for (; n < log_slots; n++) {
        std::snprintf(name, sizeof name, "./log/log%03d.txt", n);
        FILE* f = std::fopen(name, "r");
        if (!f) break;
        std::fclose(f);
    }
    if (n == log_slots) {
        for (int i = 0; i < log_slots; i++) {
            std::snprintf(name, sizeof name, "./log/log%03d.txt", i);
            std::remove(name);
        }
        n = 0;
    }
    std::snprintf(log_name, sizeof log_name, "./log/log%03d.txt", n);
    log_file = std::fopen(log_name, "w");
    if (log_file)
        std::setvbuf(log_file, nullptr, _IONBF, 0);
    else
        log_on = false;
}

void close_log() {
    if (!log_file) return;
    {
        // Closing and clearing under the lock keeps a print from writing to the closed file.
        std::lock_guard<std::mutex> guard(print_lock);
        std::fclose(log_file);
        log_file = nullptr;
        log_on = false;
    }
    std::remove(log_name);
}

