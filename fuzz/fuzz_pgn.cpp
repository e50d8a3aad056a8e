// The PGN reader: any bytes as a PGN file for "build". A build that finishes writes a
// book that reads back whole, each section in strictly rising key order.
#include <cstring>

#include "engine_support.h"

namespace {

constexpr int book_size = 300;    // small, so that "Book buffer overflow" is reached too
constexpr int half_plies = 40;

void check_book(const char* path) {
    BookReader r;
    if (!book_reader_open(r, path)) {
        fuzz::check(r.problem == nullptr, "build wrote a book that does not read back");
        return;   // no book written: the build stopped
    }
    fuzz::check(r.counts[0] <= uint32_t(book_size) && r.counts[1] <= uint32_t(book_size), "more records than SIZE");
    int64_t index = 0;
    for (int side = 0; side < 2; side++) {
        uint64_t previous = 0;
        for (uint32_t i = 0; i < r.counts[side]; i++, index++) {
            BookEntry e = book_reader_entry(r, index);
            fuzz::check(i == 0 || e.key > previous, "book section not in rising key order");
            fuzz::check(e.wins + e.losses + e.draws > 0, "book record without a game");
            previous = e.key;
        }
    }
    fuzz::check(!r.read_failed, "book written by build cannot be read");
    book_reader_close(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::write_file("in.pgn", data, size)) return 0;
    std::remove("out.dat");
    new_game(main_board);   // moves before the first Result tag start from here
    const char* colour = size > 0 && data[0] == 'w' ? "white" : size > 0 && data[0] == 'b' ? "black" : "both";
    build_book(main_board, "in.pgn", "out.dat", book_size, half_plies, colour);
    check_book("out.dat");
    return 0;
}
