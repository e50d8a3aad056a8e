// The open book file: start-up, record reads and the binary search per section.
#include "book/book.h"

#include <cstring>
#include <sys/stat.h>

#include "base/io.h"

// Keeps one book open and looks positions up in it by hash key. Opening sets the two counts, which
// mark where the first section ends and the second begins. find_entry relies on each section being
// sorted by ascending key.
int64_t white_count = 0;
int64_t black_count = 0;

namespace {
BookReader book_file;
char book_path[book_path_size];   // the open book's name, kept when it could not be opened
}

bool open_book_file(const char* path) {
    // A reopen passes book_path itself, and snprintf must not copy a buffer onto itself.
    if (path != book_path) std::snprintf(book_path, sizeof book_path, "%s", path);
    const bool opened = book_reader_open(book_file, book_path);
    if (book_file.problem) print_std("book file %s %s!\n", book_path, book_file.problem);
    white_count = book_file.counts[0];
    black_count = book_file.counts[1];
    return opened;
}

void close_book() {
    book_reader_close(book_file);
    white_count = black_count = 0;
    book_path[0] = 0;
}

bool open_book() { return open_book_file("book.dat"); }

bool book_is_open() { return book_file.file != nullptr; }

void book_file_written(const char* path) {
    struct stat written, named;
    if (!book_path[0] || stat(path, &written) != 0 || stat(book_path, &named) != 0) return;
    // Device and inode are compared, so two spellings of one path still match.
    if (written.st_dev != named.st_dev || written.st_ino != named.st_ino) return;
    open_book_file(book_path);
}

BookEntry read_entry(int64_t index) { return book_reader_entry(book_file, index); }

bool find_entry(uint64_t key, int side, BookEntry* out) {
    if (!book_file.file) return false;
    // With counts 3 and 2, side 0 searches records 0 to 2 and side 1 records 3 to 4. An empty
    // section starts with hi below lo and finds nothing.
    int64_t lo = side == 0 ? 0 : white_count;
    int64_t hi = side == 0 ? white_count - 1 : white_count + black_count - 1;
    while (lo <= hi) {
        int64_t mid = (lo + hi) / 2;
        BookEntry e = read_entry(mid);
        if (e.key == key) {
            *out = e;
            return true;
        }
        if (e.key < key) lo = mid + 1;
        else hi = mid - 1;
    }
    return false;
}
