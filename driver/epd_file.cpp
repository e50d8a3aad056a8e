// Reading EPD files for the test runs.
#include "driver/epd_file.h"

#include <cstring>

#include "board/board.h"
#include "driver/state.h"
#include "search/searcher.h"

namespace {

// Drops the line end; a line longer than the buffer loses its tail, which only holds EPD operations.
bool read_epd_line(FILE* f, char* line, int size) {
    if (!std::fgets(line, size, f)) return false;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') {
        line[--n] = 0;
    } else {
        int ch;
        while ((ch = std::fgetc(f)) != EOF && ch != '\n') {}
    }
    if (n > 0 && line[n - 1] == '\r') line[--n] = 0;
    return true;
}

}  // namespace

bool epd_open(EpdFile& epd, const char* name) {
    epd.file = std::fopen(name, "r");
    epd.number = 0;
    if (!epd.file) {
        print_std("epd file not found!\n");
        return false;
    }
    if (pv_style == 1)
        print_std("\n\t\tNodes     Time      NPS      splits     bad\n"
                  "\t\t=====     ====      ===      ======     ===\n");
    else
        print_std("******************************************\n");
    return true;
}

bool epd_next(EpdFile& epd) {
    char line[max_line];
    char* words[max_words];
    while (read_epd_line(epd.file, line, sizeof line)) {
        if (tokenize(line, words) - 1 < 4) continue;   // blank lines and comments
        // The operations after the four fields are ignored; set_fen takes 0 and 1 for the counters.
        std::snprintf(epd.fen, sizeof epd.fen, "%.80s %.8s %.8s %.8s ", words[0], words[1], words[2], words[3]);
        epd.number++;
        if (!set_fen(main_board, epd.fen)) {
            print_std("Error (bad FEN): position %d: %s\n", epd.number, epd.fen);
            continue;
        }
        return true;
    }
    return false;
}

void epd_close(EpdFile& epd) {
    new_game(main_board);
    std::fclose(epd.file);
    epd.file = nullptr;
}
