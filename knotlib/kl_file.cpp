// Reading, checking and writing bitbase files.
#include "knotlib/kl_file.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kl {

namespace {

// Shifting out the low byte first fixes the order whatever the host's: 0x00012345 goes in as 45 23
// 01 00, and get32 puts it together again.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; i++) v.push_back(uint8_t(x >> (8 * i)));
}
void put64(std::vector<uint8_t>& v, uint64_t x) {
    for (int i = 0; i < 8; i++) v.push_back(uint8_t(x >> (8 * i)));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) { return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32; }

// Rounds up, so a partly filled last block counts: block_values + 1 positions need two blocks.
uint32_t blocks_of(const Sig& sig) { return uint32_t((sig.size + block_values - 1) / block_values); }

}  // namespace

bool table_path(const char* dir, const char* name, char* buf, size_t size) {
    size_t len = std::strlen(dir);
    const char* sep = (len == 0 || dir[len - 1] == '/' || dir[len - 1] == '\\') ? "" : "/";
    int n = std::snprintf(buf, size, "%s%s%s%s", dir, sep, name, file_suffix);
    // snprintf returns the length it wanted, without the terminator, so n equal to size already
    // means a cut-off path.
    return n > 0 && size_t(n) < size;
}

// bytes is the one allocation; offsets and data point into it and must not be used afterwards. A
// second call frees null, which does nothing.
void free_table(TableFile* t) {
    std::free(t->bytes);
    t->bytes = nullptr;
    t->size = 0;
}

// The table takes over the buffer only at the very end. Until then out->bytes stays null and fail
// releases the buffer, so a rejected file leaves nothing to free, though other fields may be
// filled.
bool read_table(const char* path, const Sig& expected, TableFile* out, char* why, size_t why_size) {
    out->bytes = nullptr;
    // Not blocking on a FIFO; a directory or device is no table, whatever size it claims.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // load_raw compares this exact word to tell an absent file from an unusable one.
        if (errno == ENOENT || errno == ENOTDIR) std::snprintf(why, why_size, "missing");
        else std::snprintf(why, why_size, "cannot be opened (%s)", std::strerror(errno));
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // The message is formatted before close, which could overwrite errno.
        std::snprintf(why, why_size, "unreadable (%s)", std::strerror(errno));
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        std::snprintf(why, why_size, "not a regular file");
        return false;
    }
    // The least that can follow the header is one 4-byte offset and the 8-byte checksum, so the
    // header reads below stay inside the buffer.
    if (st.st_size < off_t(header_bytes + 12) || uint64_t(st.st_size) > SIZE_MAX) {
        close(fd);
        std::snprintf(why, why_size, st.st_size < off_t(header_bytes + 12) ? "truncated" : "too large");
        return false;
    }
    // Once this succeeds the stream owns the descriptor and fclose closes both; if it fails, fd
    // must still be closed here.
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        std::snprintf(why, why_size, "unreadable");
        return false;
    }
    size_t size = size_t(st.st_size);
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size));
    if (!bytes) {
        std::fclose(f);
        std::snprintf(why, why_size, "out of memory");
        return false;
    }
    size_t got = std::fread(bytes, 1, size, f);
    std::fclose(f);
    auto fail = [&](const char* reason) {
        std::free(bytes);
        std::snprintf(why, why_size, "%s", reason);
        return false;
    };
    if (got != size) return fail("unreadable");
    if (std::memcmp(bytes, file_magic, 8) != 0) return fail("not a knotlib bitbase");
    if (get32(bytes + 8) != file_version) return fail("unknown version");
    if (checksum(bytes, size - 8) != get64(bytes + size - 8)) return fail("checksum mismatch (truncated or corrupted)");
    // A full 12-byte name field has no terminator of its own, so a thirteenth byte supplies it for
    // strcmp.
    char name[13];
    std::memcpy(name, bytes + 12, 12);
    name[12] = 0;
    if (std::strcmp(name, expected.name) != 0) return fail("holds another ending");
    uint32_t n_blocks = blocks_of(expected);
    if (get32(bytes + 24) != uint32_t(block_values) || get32(bytes + 28) != n_blocks ||
        get64(bytes + 32) != expected.size)
        return fail("wrong table shape");
    TableFile& t = *out;
    t.sig = expected;
    t.n_blocks = n_blocks;
    t.longest[0] = get32(bytes + 40), t.longest[1] = get32(bytes + 44);
    for (int side = 0; side < 2; side++)
        if (!make_code(bytes + 48 + side * n_symbols, &t.code[side])) return fail("bad code table");
    size_t offsets_at = header_bytes, offsets_size = 4 * (2 * size_t(n_blocks) + 1);
    if (offsets_at + offsets_size + 8 > size) return fail("truncated");
    t.offsets = bytes + offsets_at;
    t.data = t.offsets + offsets_size;
    size_t data_size = size - 8 - (offsets_at + offsets_size);
    uint32_t previous = 0;
    // Offsets must start at 0, never fall and end exactly at data_size. read_block relies on this:
    // its to - from cannot wrap, and the range stays inside the buffer.
    for (uint32_t i = 0; i <= 2 * n_blocks; i++) {
        uint32_t o = t.block_offset(i);
        if (o < previous || o > data_size || (i == 0 && o != 0)) return fail("bad block offsets");
        previous = o;
    }
    if (previous != data_size) return fail("bad block offsets");
    t.bytes = bytes;
    t.size = size;
    return true;
}

bool read_block(const TableFile& t, int side, uint32_t block, uint8_t* out, int* n) {
    if (block >= t.n_blocks) return false;
    uint64_t first = uint64_t(block) * block_values;
    uint64_t left = t.sig.size - first;
    *n = left < uint64_t(block_values) ? int(left) : block_values;
    // Side 1 follows side 0 in the offset list: with 10 blocks per side, block 3 of side 1 is
    // entry 13.
    uint32_t i = uint32_t(side) * t.n_blocks + block;
    uint32_t from = t.block_offset(i), to = t.block_offset(i + 1);
    return decode_block(t.code[side], t.data + from, to - from, *n, out);
}

// read_table picks the header fields up at fixed byte positions, so a change of order or width
// here must be made there too.
bool write_table(const char* path, const Sig& sig, const uint8_t* const values[2], const uint32_t longest[2]) {
    uint32_t n_blocks = blocks_of(sig);
    std::vector<uint8_t> file;
    file.insert(file.end(), file_magic, file_magic + 8);
    put32(file, file_version);
    char name[12] = {0};
    std::memcpy(name, sig.name, std::strlen(sig.name));
    file.insert(file.end(), name, name + 12);
    put32(file, uint32_t(block_values));
    put32(file, n_blocks);
    put64(file, sig.size);
    put32(file, longest[0]);
    put32(file, longest[1]);
    Code code[2];
    // Each side gets its own code from its own symbol counts. This pass must cut and count blocks
    // just as the encoding pass below does, or symbols could turn up that have no code.
    for (int side = 0; side < 2; side++) {
        uint64_t freq[n_symbols] = {0};
        for (uint64_t at = 0; at < sig.size; at += block_values) {
            int n = int(sig.size - at < uint64_t(block_values) ? sig.size - at : uint64_t(block_values));
            count_block(values[side] + at, n, freq);
        }
        uint8_t lengths[n_symbols];
        build_lengths(freq, lengths);
        make_code(lengths, &code[side]);
        file.insert(file.end(), lengths, lengths + n_symbols);
    }
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets;
    offsets.push_back(0);
    for (int side = 0; side < 2; side++)
        for (uint64_t at = 0; at < sig.size; at += block_values) {
            int n = int(sig.size - at < uint64_t(block_values) ? sig.size - at : uint64_t(block_values));
            encode_block(code[side], values[side] + at, n, data);
            // Offsets are stored in 32 bits; giving up here leaves any existing file untouched.
            if (data.size() > 0xffffffffu) return false;
            offsets.push_back(uint32_t(data.size()));
        }
    for (uint32_t o : offsets) put32(file, o);
    file.insert(file.end(), data.begin(), data.end());
    put64(file, checksum(file.data(), file.size()));
    char tmp[4200];
    if (std::snprintf(tmp, sizeof tmp, "%s.tmp", path) >= int(sizeof tmp)) return false;
    FILE* f = std::fopen(tmp, "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose flushes the last buffered bytes, so its failure counts as a failed write. It stands
    // first so that the stream is closed even after a short fwrite.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp, path) != 0) {
        std::remove(tmp);
        return false;
    }
    return true;
}

}  // namespace kl
