// EPD files of the test runs (runeval, runsearch): one position a line, set up on the main board.
#pragma once
#include <cstdio>

#include "driver/console.h"

struct EpdFile {
    FILE* file;
    int number;           // positions read so far, the current one included
    char fen[max_line];   // the current position's FEN text
};

bool epd_open(EpdFile& epd, const char* name);   // false: "epd file not found!" printed
bool epd_next(EpdFile& epd);                     // next valid position set up on main_board
void epd_close(EpdFile& epd);                    // the start position again, file closed
