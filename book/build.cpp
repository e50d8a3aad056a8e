// build: replays the games of a PGN file and counts the results of the positions
// reached in their first half-moves, one section per side that made the move.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdlib>

#include "base/io.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "board/search_records.h"
#include "book/book.h"

namespace {

// One section's entries with a key index beside them, so that a large build does not
// scan every entry for every move.
struct Section {
    BookEntry* entries = nullptr;
    int32_t* slots = nullptr;   // entry index + 1, 0 when free
    uint64_t mask = 0;
    int count = 0;

    // Zeroed lazily by the system: a large SIZE costs only the pages the games touch.
    bool init(int size) {
        uint64_t capacity = 16;
        while (capacity < 2 * uint64_t(size > 0 ? size : 0)) capacity *= 2;
        mask = capacity - 1;
        if (capacity > SIZE_MAX / sizeof(int32_t)) return false;
        entries = static_cast<BookEntry*>(std::calloc(size > 0 ? size_t(size) : 1, sizeof(BookEntry)));
        slots = static_cast<int32_t*>(std::calloc(size_t(capacity), sizeof(int32_t)));
        return entries && slots;
    }
    void release() {
        std::free(entries);
        std::free(slots);
        entries = nullptr;
        slots = nullptr;
    }
    // The entry of the key, a fresh one when it is new; null when the section is full.
    BookEntry* find_or_add(uint64_t key, int size) {
        uint64_t i = (key ^ (key >> 29)) & mask;
        for (; slots[i]; i = (i + 1) & mask)
            if (entries[slots[i] - 1].key == key) return &entries[slots[i] - 1];
        if (count >= size) return nullptr;
        entries[count] = BookEntry{};
        entries[count].key = key;
        slots[i] = ++count;
        return &entries[count - 1];
    }
};

// What a line is, decided at its start and kept by the pieces of a long one.
enum class LineKind { moves, tag, skipped };

struct Build {
    Searcher& board;
    int size, half_plies;
    bool record[2];   // per section: the colour filter lets it record
    Section sections[2];
    PgnState pgn;
    int game = 0, line_number = 0, result = 0, plies = 0;
    LineKind line_kind = LineKind::moves;
};

void count_result(BookEntry& e, int section, int result, int factor) {
    if (result == 3) e.draws = saturate16(uint64_t(e.draws) + 1);
    else if ((result == 1) == (section == 0)) e.wins = saturate16(uint64_t(e.wins) + 1);
    else e.losses = saturate16(uint64_t(e.losses) + 1);
    e.learn = saturate16(uint64_t(e.learn) * uint64_t(factor));
}

enum class Step { go_on, stop };

Step play_token(Build& b, const PgnToken& t) {
    Move m;
    if (!parse_san(b.board, t.text, &m)) {
        print_std("Incorrect move %s at game %d line %d\n", t.text, b.game, b.line_number);
        print_board(b.board);
        return Step::stop;
    }
    do_move(b.board, m);
    keep_history_room(b.board);
    b.plies++;
    // White to move now means Black made the move.
    int section = b.board.player == white ? 1 : 0;
    if (b.plies >= b.half_plies || b.result == 0 || !b.record[section]) return Step::go_on;
    BookEntry* e = b.sections[section].find_or_add(b.board.hash_key, b.size);
    if (!e) {
        print_std("Book buffer overflow\n");
        return Step::stop;
    }
    count_result(*e, section, b.result, t.factor);
    return Step::go_on;
}

LineKind start_line(Build& b, const char* line) {
    b.line_number++;
    if (line[0] == '[' && b.pgn.comment_depth == 0) {
        int r = pgn_result_tag(line);
        if (r >= 0) {
            b.result = r;
            b.game++;
            print_std("Game %d\t\r", b.game);
            new_game(b.board);
            b.plies = 0;
            b.pgn.variation_depth = 0;
        }
        return LineKind::tag;
    }
    if (line[0] == ' ' || line[0] == '\t' || line[0] == '\n') return LineKind::skipped;
    return LineKind::moves;
}

Step read_piece(Build& b, char* piece, bool line_start) {
    if (line_start) b.line_kind = start_line(b, piece);
    if (b.line_kind != LineKind::moves) return Step::go_on;
    static PgnToken tokens[max_pgn_tokens];
    int n = pgn_move_tokens(b.pgn, piece, tokens);
    for (int i = 0; i < n; i++)
        if (play_token(b, tokens[i]) == Step::stop) return Step::stop;
    return Step::go_on;
}

bool write_entries(FILE* f, const Section& s) {
    unsigned char buffer[256 * book_record_size];
    for (int i = 0; i < s.count;) {
        int n = 0;
        for (; n < 256 && i < s.count; n++, i++) encode_entry(s.entries[i], buffer + n * book_record_size);
        if (std::fwrite(buffer, book_record_size, size_t(n), f) != size_t(n)) return false;
    }
    return true;
}

void write_book(Build& b, const char* book) {
    BookWriter w;
    if (!book_writer_open(w, book)) return;
    print_std("\nw_positions %d\nb_positions %d\n", b.sections[0].count, b.sections[1].count);
    print_std("Sorting...\n");
    for (Section& s : b.sections)
        std::sort(s.entries, s.entries + s.count, [](const BookEntry& x, const BookEntry& y) { return x.key < y.key; });
    print_std("Writing...\n");
    bool ok = write_book_header(w.file, uint32_t(b.sections[0].count), uint32_t(b.sections[1].count));
    ok = ok && write_entries(w.file, b.sections[0]) && write_entries(w.file, b.sections[1]);
    if (!book_writer_commit(w, ok)) return;
    book_file_written(book);
    print_std("Finished\n");
}

}  // namespace

void build_book(Searcher& s, const char* pgn, const char* book, int size, int half_plies, const char* colour) {
    FILE* in = std::fopen(pgn, "r");
    if (!in) return;
    Build b{s, size, half_plies, {std::strcmp(colour, "black") != 0, std::strcmp(colour, "white") != 0}, {}, {}};
    if (!b.sections[0].init(size) || !b.sections[1].init(size)) {
        print_std("not enough memory for a book of %d positions!\n", size);
    } else {
        static PgnLines lines;
        lines = PgnLines{in, {}, {}};
        bool complete = true, line_start;
        while (char* piece = pgn_next_piece(lines, &line_start))
            if (read_piece(b, piece, line_start) == Step::stop) {
                complete = false;
                break;
            }
        if (complete && std::ferror(in)) {
            print_std("PGN file %s could not be read!\n", pgn);
            complete = false;
        }
        std::fclose(in);
        in = nullptr;
        if (complete) write_book(b, book);
    }
    if (in) std::fclose(in);
    for (Section& sec : b.sections) sec.release();
}
