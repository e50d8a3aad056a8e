// Process settings of the console, the configuration file and the input line reader.
#include "driver/console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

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

bool read_ini() {
    FILE* f = std::fopen("vorlane.ini", "r");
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
    int n = 0;
    while (n < size - 1) {
        char c;
        ssize_t got = ::read(0, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n;
}
