// Opening book: book.dat lookups, book moves, building and merging.
#pragma once
#include <cstdint>
#include <cstdio>
#include "board/types.h"

struct Board;
struct Searcher;

struct BookEntry {
    uint64_t key = 0;
    uint16_t wins = 0;
    uint16_t losses = 0;
    uint16_t draws = 0;
    uint16_t learn = 100;
};

constexpr int book_header_size = 8;
constexpr int book_record_size = 16;

extern int64_t white_count;   // header counts of the open book (uint32 in the file)
extern int64_t black_count;

bool open_book();   // "book.dat" of the working directory; false when it is not there
BookEntry read_entry(int64_t index);
bool find_entry(uint64_t key, int side, BookEntry* out);
Move get_book_move(Searcher& s);
void show_book(Searcher& s);
void build_book(Searcher& s, const char* pgn, const char* book, int size, int half_plies, const char* colour);
void merge_books(const char* book1, const char* book2, const char* book, double w1, double w2);

// The book file behind read_entry; open_book opens "book.dat". Opening another file
// closes the previous one; false (and no book open) when it cannot be opened. A file
// that is there but is no book (not a regular file, header and size disagreeing) is
// refused with one line. Whether the search uses the book is the driver's setting.
bool open_book_file(const char* path);
void close_book();
bool book_is_open();
// After build or merge wrote a book: when it is the open book's file, the book is
// opened again, so that lookups see the new header and records.
void book_file_written(const char* path);

constexpr int book_path_size = 4096;

// Byte-level record access shared by the lookups and the merge. Only a regular file
// whose size is the header's record count is opened. A record that does not lie
// wholly inside the file reads as all bits set.
struct BookReader {
    FILE* file = nullptr;
    int64_t size = 0;      // file length in bytes
    uint32_t counts[2] = {0, 0};
    const char* problem = nullptr;   // why an existing file was refused, null when missing
    bool read_failed = false;        // a record the header counts could not be read
};
bool book_reader_open(BookReader& r, const char* path);   // reads and checks the header
void book_reader_close(BookReader& r);
BookEntry book_reader_entry(BookReader& r, int64_t index);
void encode_entry(const BookEntry& e, unsigned char* out);  // 16 bytes, little-endian
bool write_book_header(FILE* f, uint32_t white, uint32_t black);

// A book file written under a temporary name beside it and renamed over it when
// complete: a failure leaves the old file as it was, and a reader of the old file
// keeps reading it whole.
struct BookWriter {
    FILE* file = nullptr;
    const char* path = nullptr;     // as given, for the messages
    char target[book_path_size];    // the file replaced (a symbolic link's target)
    char temp[book_path_size + 32];
};
bool book_writer_open(BookWriter& w, const char* path);   // false: the reason printed
// Renames the finished file into place when ok and every write succeeded; otherwise
// the temporary file goes. False (and a message) when the book was not written.
bool book_writer_commit(BookWriter& w, bool ok);
void book_writer_discard(BookWriter& w);

// merge_books once both inputs are open and checked.
void merge_readers(BookReader* in, const char* const* names, const char* book, const double* weight);

// 16-bit book counters saturate instead of wrapping around.
inline uint16_t saturate16(uint64_t v) { return v > 65535 ? 65535 : uint16_t(v); }

// PGN move text reader: turns one line of move text into the move tokens to play.
struct PgnState {
    int comment_depth = 0;     // { } comments, carried across lines and games
    int variation_depth = 0;   // ( ) variations, cleared when a game starts
};
struct PgnToken {
    char* text;   // points into the line, cut after the move
    int factor;   // annotation factor: 1, 4 per '!', 0 for any '?'
};
constexpr int pgn_line_size = 2048;
constexpr int max_pgn_tokens = pgn_line_size / 2 + 1;
// The line is modified in place; returns the number of tokens written to out.
int pgn_move_tokens(PgnState& st, char* line, PgnToken* out);
// The text of a PGN file in pieces of at most pgn_line_size - 1 characters. A longer
// line comes in several pieces, each cut after a blank so that no word is split.
struct PgnLines {
    FILE* file;
    char buffer[pgn_line_size];
    char carried[pgn_line_size];   // a word cut at the buffer's end, for the next piece
    int carried_length = 0;
    bool at_line_start = true;     // the next piece begins a line
    bool at_file_start = true;     // a byte-order mark may come first
};
// The next piece, null at the end of the file; *line_start: it begins a line.
char* pgn_next_piece(PgnLines& in, bool* line_start);
// Result tag value: 1 White won, 2 Black won, 3 draw, 0 other; -1 when the line is no
// Result tag (any other tag line).
int pgn_result_tag(const char* line);
