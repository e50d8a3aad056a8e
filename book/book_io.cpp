// Book files byte by byte: the header, 16-byte little-endian records, bounds checks.
#include "book/book.h"

namespace {

uint64_t read_le(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = v << 8 | p[i];
    return v;
}

void write_le(unsigned char* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++, v >>= 8) p[i] = static_cast<unsigned char>(v & 0xff);
}

// Reads `bytes` bytes at `offset` one at a time; false when they are not all in the file.
bool read_bytes(BookReader& r, int64_t offset, unsigned char* out, int bytes) {
    if (!r.file || offset < 0 || offset > r.size - bytes) return false;
    if (std::fseek(r.file, long(offset), SEEK_SET) != 0) return false;
    for (int i = 0; i < bytes; i++) {
        int c = std::fgetc(r.file);
        if (c == EOF) return false;
        out[i] = static_cast<unsigned char>(c);
    }
    return true;
}

BookEntry all_bits_set() {
    BookEntry e;
    e.key = ~uint64_t(0);
    e.wins = e.losses = e.draws = e.learn = 0xffff;
    return e;
}

}  // namespace

bool book_reader_open(BookReader& r, const char* path) {
    book_reader_close(r);
    r.file = std::fopen(path, "rb");
    if (!r.file) return false;
    r.size = 0;
    if (std::fseek(r.file, 0, SEEK_END) == 0) {
        long end = std::ftell(r.file);
        r.size = end > 0 ? end : 0;
    }
    // A header cut short reads as all bits set, like any record past the end.
    unsigned char h[book_header_size];
    for (int side = 0; side < 2; side++)
        r.counts[side] = read_bytes(r, 4 * side, h, 4) ? uint32_t(read_le(h, 4)) : 0xffffffffu;
    return true;
}

void book_reader_close(BookReader& r) {
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
    r.size = 0;
    r.counts[0] = r.counts[1] = 0;
}

BookEntry book_reader_entry(BookReader& r, int64_t index) {
    unsigned char b[book_record_size];
    if (index < 0 || !read_bytes(r, book_header_size + book_record_size * index, b, book_record_size))
        return all_bits_set();
    BookEntry e;
    e.key = read_le(b, 8);
    e.wins = uint16_t(read_le(b + 8, 2));
    e.losses = uint16_t(read_le(b + 10, 2));
    e.draws = uint16_t(read_le(b + 12, 2));
    e.learn = uint16_t(read_le(b + 14, 2));
    return e;
}

bool book_reader_complete(const BookReader& r) {
    int64_t records = int64_t(r.counts[0]) + int64_t(r.counts[1]);
    return r.file && r.size >= book_header_size + book_record_size * records;
}

void encode_entry(const BookEntry& e, unsigned char* out) {
    write_le(out, e.key, 8);
    write_le(out + 8, e.wins, 2);
    write_le(out + 10, e.losses, 2);
    write_le(out + 12, e.draws, 2);
    write_le(out + 14, e.learn, 2);
}

bool write_book_header(FILE* f, uint32_t white, uint32_t black) {
    unsigned char h[book_header_size];
    write_le(h, white, 4);
    write_le(h + 4, black, 4);
    return std::fwrite(h, 1, sizeof h, f) == sizeof h;
}
