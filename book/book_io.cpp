// Book files byte by byte: the header, 16-byte little-endian records, bounds checks,
// and writing a book in place of another without leaving a half-written one.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/io.h"
#include "book/book.h"

namespace {

// Starts at the highest byte and shifts the value up for each lower one, so the bytes 34 12 give
// 0x1234 whatever the byte order of the host. At most 8 bytes fit the result.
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
    // The offset is compared with size - bytes, because offset + bytes could overflow for a huge
    // offset. In a file shorter than the request the right side is negative, so offset 0 fails
    // too.
    if (!r.file || offset < 0 || offset > r.size - bytes) return false;
    if (std::fseek(r.file, long(offset), SEEK_SET) != 0) return false;
    for (int i = 0; i < bytes; i++) {
        int c = std::fgetc(r.file);
        if (c == EOF) return false;
        out[i] = static_cast<unsigned char>(c);
    }
    return true;
}

// The key is the largest possible, so after a failed read the binary search in find_entry goes on
// at lower indexes, unless the key sought is itself all ones.
BookEntry all_bits_set() {
    BookEntry e;
    e.key = ~uint64_t(0);
    e.wins = e.losses = e.draws = e.learn = 0xffff;
    return e;
}

// Opens a regular file only: without O_NONBLOCK a FIFO would wait for a writer.
FILE* open_regular(const char* path, int64_t* size, const char** problem) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = errno == ENOENT || errno == ENOTDIR ? nullptr : "cannot be read";
        return nullptr;
    }
    // The open descriptor is examined, not the path again, so type and size belong to the file
    // that will be read even if the name is replaced meanwhile.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *problem = "is not a regular file";
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    // fdopen takes over the descriptor only when it succeeds; after a failure it must still be
    // closed here.
    if (!f) {
        close(fd);
        *problem = "cannot be read";
        return nullptr;
    }
    *size = int64_t(st.st_size);
    return f;
}

}  // namespace

bool book_reader_open(BookReader& r, const char* path) {
    // Also clears the counts, problem and read_failed of an earlier file, so nothing of it
    // survives a failed open.
    book_reader_close(r);
    r.file = open_regular(path, &r.size, &r.problem);
    if (!r.file) return false;
    unsigned char h[book_header_size];
    const char* problem = nullptr;
    if (r.size < book_header_size) {
        problem = "has no complete header";
    } else if (!read_bytes(r, 0, h, book_header_size)) {
        problem = "cannot be read";
    } else {
        r.counts[0] = uint32_t(read_le(h, 4));
        r.counts[1] = uint32_t(read_le(h + 4, 4));
        // The counts are widened before the addition, which could wrap in 32 bits. Counts of 2 and
        // 3 expect 8 + 16 * 5 = 88 bytes.
        int64_t expected = book_header_size + book_record_size * (int64_t(r.counts[0]) + int64_t(r.counts[1]));
        if (r.size < expected) problem = "is shorter than its header says";
        else if (r.size > expected) problem = "is longer than its header says";
    }
    if (problem) {
        // The close resets r.problem, so the reason waits in a local and is stored afterwards.
        book_reader_close(r);
        r.problem = problem;
        return false;
    }
    return true;
}

void book_reader_close(BookReader& r) {
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
    r.size = 0;
    r.counts[0] = r.counts[1] = 0;
    r.problem = nullptr;
    r.read_failed = false;
}

// The index runs over both sections, Black's records following White's. Record 0 starts at byte 8,
// record 3 at 8 + 16 * 3 = 56.
BookEntry book_reader_entry(BookReader& r, int64_t index) {
    unsigned char b[book_record_size];
    if (index < 0 || !read_bytes(r, book_header_size + book_record_size * index, b, book_record_size)) {
        // Inside the header's count the record is there: the file failed or shrank.
        if (index >= 0 && index < int64_t(r.counts[0]) + int64_t(r.counts[1])) r.read_failed = true;
        return all_bits_set();
    }
    BookEntry e;
    e.key = read_le(b, 8);
    e.wins = uint16_t(read_le(b + 8, 2));
    e.losses = uint16_t(read_le(b + 10, 2));
    e.draws = uint16_t(read_le(b + 12, 2));
    e.learn = uint16_t(read_le(b + 14, 2));
    return e;
}

// The offsets must stay the same as in book_reader_entry, or written books read back wrongly.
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

bool book_writer_open(BookWriter& w, const char* path) {
    w.file = nullptr;
    w.path = path;
    w.temp[0] = 0;
    size_t length = std::strlen(path);
    if (length == 0 || length >= sizeof w.target) {
        print_std("book file %s cannot be created!\n", path);
        return false;
    }
    std::memcpy(w.target, path, length + 1);
    struct stat st;
    if (stat(path, &st) == 0) {
        // A FIFO or a device would block or swallow the book; a directory cannot be one.
        if (!S_ISREG(st.st_mode)) {
            print_std("book file %s is not a regular file!\n", path);
            return false;
        }
        // Through a symbolic link the file it names is replaced, as writing it would.
        struct stat link;
        char resolved[PATH_MAX];
        if (lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && realpath(path, resolved) &&
            std::strlen(resolved) < sizeof w.target)
            std::strcpy(w.target, resolved);
    }
    // O_EXCL refuses a name that already exists, and only that failure leads to another attempt.
    // For the target book.dat and process 77 the first name is book.dat.77-0.tmp. Staying in the
    // target's directory lets the later rename work, as it cannot cross file systems.
    for (int attempt = 0; attempt < 100 && !w.file; attempt++) {
        std::snprintf(w.temp, sizeof w.temp, "%s.%d-%d.tmp", w.target, int(getpid()), attempt);
        int fd = open(w.temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            w.file = fdopen(fd, "wb");
            if (!w.file) {
                close(fd);
                std::remove(w.temp);
                break;
            }
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!w.file) {
        w.temp[0] = 0;
        print_std("book file %s cannot be created!\n", path);
        return false;
    }
    return true;
}

bool book_writer_commit(BookWriter& w, bool ok) {
    if (!w.file) return false;
    // fclose stands first so that the stream is closed even when ok is already false. It also
    // flushes the buffer, so a write that fails only now still counts.
    ok = std::fclose(w.file) == 0 && ok;
    w.file = nullptr;
    if (ok && std::rename(w.temp, w.target) == 0) return true;
    std::remove(w.temp);
    print_std("book file %s could not be written completely!\n", w.path);
    return false;
}

void book_writer_discard(BookWriter& w) {
    // After a commit the file is null, so a discard then does nothing.
    if (!w.file) return;
    std::fclose(w.file);
    w.file = nullptr;
    std::remove(w.temp);
}
