// What the UCI files share: the word reader of one input line, the replies, and the
// commands each file carries out.
#pragma once
#include <cstdint>

#include "base/io.h"
#include "board/types.h"

// A line's words, read one at a time; each word is cut in place. `rest` is the text
// not read yet (option values and paths keep their inner blanks).
struct UciWords {
    char* rest;
};
char* next_word(UciWords& w);   // null at the end of the line
char* rest_of_line(UciWords& w);   // the remaining text without its outer blanks ("" at the end)
bool same_name(const char* a, const char* b);   // equal ignoring case

// "info string ..." and the other replies go to standard output and the log.
void info_string(const char* format, ...) __attribute__((format(printf, 1, 2)));

// driver/uci_options.cpp
void print_uci_options();      // one "option name ..." line per option
void uci_setoption(UciWords& w);
void finish_bitbase_load();    // waits for a load an option started, and reports it
bool uci_analyse_mode();       // UCI_AnalyseMode: the search uses no book

// driver/uci_position.cpp
void uci_position(UciWords& w);
void uci_new_game();
// The last "position" was refused (bad FEN, bad syntax, an illegal move): the board is
// not the interface's, and "go" answers without a search until one is accepted.
bool uci_position_refused();

// driver/uci_info.cpp
void uci_move_text(Move m, char* text);   // e2e4, e1g1, e7e8q; 8 bytes

// driver/uci_go.cpp
void uci_go(UciWords& w);
void uci_stop();
void uci_ponderhit();
bool uci_waiting();   // a search without end (infinite, ponder) runs or waits for its stop
void uci_quit_search();   // end of input: the search ends and gives its move

// driver/uci.cpp: the next input line read and carried out (for the wait of a search
// without end); false at end of input.
bool run_next_line();
extern bool quit_after_search;   // "quit" came during a search: the run ends after its bestmove
