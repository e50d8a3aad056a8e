// Helpers for the book tests: the main board, temporary directories, book files from
// records, stdout.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "book/book.h"
#include "driver/state.h"
#include "test_support.h"

// The main board, the one the book commands work on, with the tables it needs.
inline Searcher& game_board() {
    // The initializer of a function static runs once per process, so later calls only return the
    // same board, still holding whatever the previous test left on it.
    static bool ready = [] {
        init_test_tables();
        if (!main_board.squares) init_searcher(main_board);
        return true;
    }();
    (void)ready;
    return main_board;
}

// Plays moves in SAN on the board.
inline void play_san(Searcher& s, const std::vector<const char*>& sans) {
    for (const char* san : sans) {
        char text[16];
        std::snprintf(text, sizeof text, "%s", san);
        Move m;
        // A fatal assertion only returns from this function: the remaining moves stay unplayed,
        // and key_after goes on to return the key of the position reached.
        ASSERT_TRUE(parse_san(s, text, &m)) << san;
        do_move(s, m);
    }
}

// The main board's key after the moves from a FEN (nullptr: the start position).
inline uint64_t key_after(const char* fen, const std::vector<const char*>& sans) {
    if (fen) set_fen(main_board, fen);
    else new_game(main_board);
    play_san(main_board, sans);
    return main_board.hash_key;
}
inline uint64_t key_after(const std::vector<const char*>& sans) { return key_after(nullptr, sans); }

// The destructor deletes the directory, so pass this by reference: a copy going out of scope would
// delete it early.
struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/vorlane_book_XXXXXX";
        // mkdtemp overwrites the six X's in place, so the name has to be a writable array, not a
        // literal.
        path = mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const char* name) const { return path + "/" + name; }
};

inline BookEntry entry(uint64_t key, int w, int l, int d, int learn = 100) {
    return BookEntry{key, uint16_t(w), uint16_t(l), uint16_t(d), uint16_t(learn)};
}

// Lays out an 8-byte header, the white and black record counts as 32-bit little-endian numbers,
// then 16 bytes a record, white first, in the order given. Two white records and one black give 02
// 00 00 00 01 00 00 00 and 48 more bytes, 56 in all.
inline std::vector<unsigned char> book_bytes(const std::vector<BookEntry>& white, const std::vector<BookEntry>& black) {
    std::vector<unsigned char> bytes(8);
    for (int i = 0; i < 4; i++) {
        bytes[i] = (white.size() >> (8 * i)) & 0xff;
        bytes[4 + i] = (black.size() >> (8 * i)) & 0xff;
    }
    for (const auto* section : {&white, &black})
        for (const BookEntry& e : *section) {
            unsigned char b[16];
            encode_entry(e, b);
            bytes.insert(bytes.end(), b, b + 16);
        }
    return bytes;
}

inline void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives the same empty result as an empty one; file_exists tells them
// apart.
inline std::vector<unsigned char> read_file(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // c is an int so that a 0xff byte, read as 255, differs from EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return bytes;
}

inline bool file_exists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// A book's two sections as read back record by record.
struct BookContents {
    bool opened = false;
    std::vector<BookEntry> white, black;
};

inline BookContents read_book(const std::string& path) {
    BookContents c;
    BookReader r;
    if (!book_reader_open(r, path.c_str())) return c;
    c.opened = true;
    for (uint32_t i = 0; i < r.counts[0]; i++) c.white.push_back(book_reader_entry(r, i));
    // Black records are numbered on from the white ones: with 2 white records the first black one
    // has index 2.
    for (uint32_t i = 0; i < r.counts[1]; i++) c.black.push_back(book_reader_entry(r, int64_t(r.counts[0]) + i));
    book_reader_close(r);
    return c;
}

inline bool operator==(const BookEntry& a, const BookEntry& b) {
    return a.key == b.key && a.wins == b.wins && a.losses == b.losses && a.draws == b.draws && a.learn == b.learn;
}

inline std::ostream& operator<<(std::ostream& os, const BookEntry& e) {
    char text[96];
    std::snprintf(text, sizeof text, "{%#llx %u %u %u %u}", (unsigned long long)e.key, e.wins, e.losses, e.draws,
                  e.learn);
    return os << text;
}

// Needs a CaptureStdout call before it; ending the capture also gives stdout back to the test run.
inline std::string capture_stdout_end() { return testing::internal::GetCapturedStdout(); }
