// Book files from arbitrary bytes: opened as the book (lookups, the book table of a few
// positions) and merged with a small valid book and with itself. A merge that writes
// its output writes a book that reads back whole.
#include <cstring>

#include "board/make_move.h"
#include "board/notation.h"
#include "engine_support.h"

namespace {

void write_valid_book() {
    // Two White records and one Black record, keys rising.
    const uint8_t bytes[8 + 3 * 16] = {2, 0, 0, 0, 1, 0, 0, 0,
                                       1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 0, 0, 100, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 1, 0, 44, 1,
                                       9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0};
    fuzz::check(fuzz::write_file("valid.dat", bytes, sizeof bytes), "cannot write valid.dat");
}

void check_output(const char* path) {
    BookReader r;
    if (!book_reader_open(r, path)) {
        fuzz::check(r.problem == nullptr, "merge wrote a book that does not read back");
        return;
    }
    for (int64_t i = 0; i < int64_t(r.counts[0]) + r.counts[1]; i++) (void)book_reader_entry(r, i);
    fuzz::check(!r.read_failed, "merge output cannot be read");
    book_reader_close(r);
}

// The book table of the start position and of the positions after a few moves.
void show_positions() {
    const char* lines[][3] = {{nullptr}, {"e2e4", nullptr}, {"d2d4", "d7d5", nullptr}};
    for (const auto& line : lines) {
        new_game(main_board);
        for (const char* const* m = line; *m; m++) {
            Move move = coord_to_move(*m);
            if (move && complete_move(main_board, &move)) do_move(main_board, move);
        }
        show_book(main_board);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::engine_start(argc, argv);
    write_valid_book();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::write_file("in.dat", data, size)) return 0;
    if (open_book_file("in.dat")) {
        BookEntry e;
        // Keys of the input's own records, and the ends of the key range.
        for (size_t at = 8; at + 8 <= size && at < 8 + 16 * 64; at += 16) {
            uint64_t key;
            std::memcpy(&key, data + at, 8);
            (void)find_entry(key, 0, &e);
            (void)find_entry(key, 1, &e);
        }
        for (uint64_t key : {uint64_t(0), ~uint64_t(0)}) (void)find_entry(key, 0, &e);
        show_positions();
    }
    close_book();
    for (const char* other : {"valid.dat", "in.dat"}) {
        std::remove("out.dat");
        merge_books("in.dat", other, "out.dat", 1.0, 0.5);
        check_output("out.dat");
        std::remove("out.dat");
        merge_books(other, "in.dat", "out.dat", 3.0, 1.0);
        check_output("out.dat");
    }
    return 0;
}
