// Process settings of the console, the configuration file and the input line reader.
#include "driver/console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "base/paths.h"
#include "driver/command_stream.h"

int32_t start_time = 0;

void set_up_console() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::signal(SIGINT, SIG_IGN);
    // A vanished interface must not kill the engine with a broken pipe: writes then
    // fail quietly and the end of input ends the run normally.
    std::signal(SIGPIPE, SIG_IGN);
    std::srand(unsigned(std::time(nullptr)));
    std::rand();
}

namespace {

// The configuration file found by enter_config_dir, open until read_ini reads it.
FILE* found_ini = nullptr;

}  // namespace

bool enter_config_dir() {
    char dirs[config_dir_count][512];
    const int n = config_search_dirs(dirs);
    for (int i = 0; i < n; i++) {
        char name[600];
        std::snprintf(name, sizeof name, "%s/vorlane.ini", dirs[i]);
        FILE* f = std::fopen(name, "r");
        if (!f) continue;
        // Its paths (book, bitbases, log) are relative to its own directory.
        if (i > 0 && chdir(dirs[i]) != 0) {
            std::fclose(f);
            continue;
        }
        std::strcpy(config_dir, dirs[i]);
        found_ini = f;
        return true;
    }
    return false;
}

void report_missing_ini() {
    release_output(true);
    print_std("Vorlane.ini not found!\n");
    char dirs[config_dir_count][512];
    const int n = config_search_dirs(dirs);
    print_error("vorlane.ini was looked for in:\n");
    for (int i = 0; i < n; i++) print_error("  %s\n", dirs[i]);
}

bool read_ini() {
    FILE* f = found_ini ? found_ini : std::fopen("vorlane.ini", "r");
    found_ini = nullptr;
    if (!f) {
        print_std("Vorlane.ini not found!\n");
        return false;
    }
    CommandStream stream;
    stream_begin(stream);
    // Lines come in reads of at most 255 characters; the comment marks count only at the
    // start of a line, and a skipped line is skipped to its end.
    char line[max_line];
    bool line_start = true, skipping = false;
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        if (line_start) skipping = line[0] == '#' || line[0] == '/' || line[0] == '\n';
        if (!skipping) stream_append(stream, line);
        line_start = n > 0 && line[n - 1] == '\n';
    }
    std::fclose(f);
    return stream_finish(stream);
}

int read_input_line(char* buffer, int size) {
    static bool stream_start = true;
    int n = 0;
    while (n < size - 1) {
        char c;
        ssize_t got = ::read(0, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // A carriage return alone ends a line too (the newline of a CR LF pair then
        // reads as an empty line).
        buffer[n++] = c == '\r' ? '\n' : c;
        if (c == '\n' || c == '\r') break;
    }
    buffer[n] = 0;
    // A UTF-8 byte-order mark in front of the input is no part of the first command.
    if (stream_start && n > 0) {
        stream_start = false;
        if (n >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0) {
            n -= 3;
            std::memmove(buffer, buffer + 3, size_t(n + 1));
        }
    }
    return n;
}
