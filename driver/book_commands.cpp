// Book commands: book [on|off], build, merge.
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "driver/commands.h"
#include "driver/state.h"
#include "search/searcher.h"

// Passes argument words on to the book code. The book command sets the shared book_on flag, or
// with no word shows the book for main_board while that flag is on; another word is taken and
// ignored.
CommandResult cmd_book(CommandArgs& a) {
    const char* w = a.take();
    if (!w) {
        if (book_on) show_book(main_board);
    } else if (std::strcmp(w, "on") == 0) {
        book_on = true;
    } else if (std::strcmp(w, "off") == 0) {
        book_on = false;
    }
    return command_go_on;
}

CommandResult cmd_build(CommandArgs& a) {
    const char* pgn = a.take();
    const char* book = a.take();
    int size = a.take_int();
    int half_plies = a.take_int();
    const char* colour = a.take();
    build_book(main_board, pgn, book, size, half_plies, colour);
    return command_go_on;
}

CommandResult cmd_merge(CommandArgs& a) {
    const char* book1 = a.take();
    const char* book2 = a.take();
    const char* book = a.take();
    // Separate statements fix the order in which the weights are read. Both words must be present,
    // since take() gives null past the end.
    double w1 = std::atof(a.take());
    double w2 = std::atof(a.take());
    merge_books(book1, book2, book, w1, w2);
    return command_go_on;
}
