// Book commands: book [on|off], build, merge.
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "driver/commands.h"
#include "driver/state.h"
#include "search/searcher.h"

namespace {

// After build or merge rewrote the open book's file: "book off" stays off, a book that
// was missing is used from now on (as at start-up), one that no longer opens is off.
void book_reopened(bool was_open) {
    if (book_is_open() != was_open) set_book_use(book_is_open());
}

}  // namespace

CommandResult cmd_book(CommandArgs& a) {
    const char* w = a.take();
    if (!w) {
        if (book_use()) show_book(main_board);
    } else if (std::strcmp(w, "on") == 0) {
        set_book_use(true);
    } else if (std::strcmp(w, "off") == 0) {
        set_book_use(false);
    }
    return command_go_on;
}

CommandResult cmd_build(CommandArgs& a) {
    const char* pgn = a.take();
    const char* book = a.take();
    int size = a.take_int();
    int half_plies = a.take_int();
    const char* colour = a.take();
    const bool was_open = book_is_open();
    build_book(main_board, pgn, book, size, half_plies, colour);
    book_reopened(was_open);
    return command_go_on;
}

CommandResult cmd_merge(CommandArgs& a) {
    const char* book1 = a.take();
    const char* book2 = a.take();
    const char* book = a.take();
    double w1 = std::atof(a.take());
    double w2 = std::atof(a.take());
    const bool was_open = book_is_open();
    merge_books(book1, book2, book, w1, w2);
    book_reopened(was_open);
    return command_go_on;
}
