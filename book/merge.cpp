// merge: two book files into a third, section by section in key order, learn weighted.
#include <cmath>
#include <sys/stat.h>

#include "base/io.h"
#include "book/book.h"

namespace {

// The fraction is cut: learn 101 at weight 0.5 gives 50. The upper bound is tested before the
// cast, since converting a double outside the range of uint16_t is undefined.
uint16_t scaled_learn(uint16_t learn, double weight) {
    double v = std::trunc(learn * weight);
    if (!(v > 0)) return 0;   // negative weights and NaN give 0
    return v >= 65535 ? 65535 : uint16_t(v);
}

// Device and inode are compared, so the same file is recognised under another name or through a
// link. An output that does not exist yet gives false.
bool same_file(FILE* in, const char* path) {
    struct stat a, b;
    return fstat(fileno(in), &a) == 0 && stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes the section's records, adding equal keys together so each key is written once.
struct SectionWriter {
    FILE* file;
    // Held back until a different key arrives, because the next record may still add to it. The
    // last one reaches the file only through a final flush.
    BookEntry pending;
    bool has_pending = false;
    uint32_t written = 0;
    bool ok = true;

    void flush() {
        if (!has_pending) return;
        unsigned char b[book_record_size];
        encode_entry(pending, b);
        // The write comes before && ok, so it is tried even after a failure, and ok stays false
        // once it is.
        ok = std::fwrite(b, 1, sizeof b, file) == sizeof b && ok;
        written++;
        has_pending = false;
    }
    // Only neighbouring records are compared, so equal keys must arrive one after the other.
    void add(const BookEntry& e) {
        if (has_pending && pending.key == e.key) {
            pending.wins = saturate16(uint64_t(pending.wins) + e.wins);
            pending.losses = saturate16(uint64_t(pending.losses) + e.losses);
            pending.draws = saturate16(uint64_t(pending.draws) + e.draws);
            // The values are already weighted: learn 100 in both books at weight 0.5 gives 50 + 50
            // = 100.
            pending.learn = saturate16(uint64_t(pending.learn) + e.learn);
            return;
        }
        flush();
        pending = e;
        has_pending = true;
    }
};

uint32_t merge_section(BookReader* in, const double* weight, int side, FILE* out, bool& ok) {
    int64_t next[2], end[2];
    for (int k = 0; k < 2; k++) {
        // Black's section starts right after White's records, at index counts[0].
        next[k] = side == 0 ? 0 : in[k].counts[0];
        end[k] = next[k] + in[k].counts[side];
    }
    auto read = [&](int k) {
        BookEntry e = book_reader_entry(in[k], next[k]++);
        e.learn = scaled_learn(e.learn, weight[k]);
        return e;
    };
    SectionWriter w{out, BookEntry{}};
    BookEntry cur[2];
    bool have[2];
    for (int k = 0; k < 2; k++)
        if ((have[k] = next[k] < end[k])) cur[k] = read(k);
    // Stops at a failed read, whose all-ones record is no book data; merge_readers then discards
    // the output.
    while ((have[0] || have[1]) && !in[0].read_failed && !in[1].read_failed) {
        // The smaller key goes first and a tie takes book 0, so the equal key of book 1 follows at
        // once and is added to it. Keys 3, 7 and 3, 5 come as 3, 3, 5, 7 and leave three records.
        int k = !have[1] || (have[0] && cur[0].key <= cur[1].key) ? 0 : 1;
        w.add(cur[k]);
        if ((have[k] = next[k] < end[k])) cur[k] = read(k);
    }
    w.flush();
    ok = ok && w.ok;
    return w.written;
}

}  // namespace

void merge_readers(BookReader* in, const char* const* names, const char* book, const double* weight) {
    BookWriter out;
    if (!book_writer_open(out, book)) return;
    print_std("Merging...\n");
    // Holds the header's place: the counts are known only after equal keys have been joined, and
    // the real header is written over it at the end.
    bool ok = write_book_header(out.file, 0, 0);
    uint32_t counts[2];
    for (int side = 0; side < 2; side++) counts[side] = merge_section(in, weight, side, out.file, ok);
    for (int k = 0; k < 2; k++)
        if (in[k].read_failed) {
            book_writer_discard(out);
            print_std("book file %s could not be read!\n", names[k]);
            return;
        }
    // Both headers have the same length, so the records behind stay untouched.
    ok = std::fseek(out.file, 0, SEEK_SET) == 0 && write_book_header(out.file, counts[0], counts[1]) && ok;
    if (!book_writer_commit(out, ok)) return;
    book_file_written(book);
    for (int k = 0; k < 2; k++)
        print_std("%d %d positions from %s\n", int(in[k].counts[0]), int(in[k].counts[1]), names[k]);
    print_std("%d %d positions  to  %s\n", int(counts[0]), int(counts[1]), book);
    print_std("Finished\n");
}

void merge_books(const char* book1, const char* book2, const char* book, double w1, double w2) {
    BookReader in[2];
    const char* names[2] = {book1, book2};
    for (int k = 0; k < 2; k++) {
        const char* problem = !book_reader_open(in[k], names[k])      ? in[k].problem
                              : same_file(in[k].file, book) ? "would be overwritten by the merge"
                                                            : nullptr;
        if (!in[k].file || problem) {
            if (problem) print_std("book file %s %s!\n", names[k], problem);   // a missing book: no word
            // The second reader may not have been opened yet; its null file makes the close a
            // plain reset.
            book_reader_close(in[0]);
            book_reader_close(in[1]);
            return;
        }
    }
    const double weight[2] = {w1, w2};
    merge_readers(in, names, book, weight);
    book_reader_close(in[0]);
    book_reader_close(in[1]);
}
