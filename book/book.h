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

extern bool book_on;

void open_book();
BookEntry read_entry(int64_t index);
bool find_entry(uint64_t key, int side, BookEntry* out);
Move get_book_move(Searcher& s);
void show_book(Searcher& s);
void build_book(Searcher& s, const char* pgn, const char* book, int size, int half_plies, const char* colour);
void merge_books(const char* book1, const char* book2, const char* book, double w1, double w2);
