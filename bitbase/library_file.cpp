// The bitbase library's ELF headers checked against the file's size.
#include "bitbase/library_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr int host_machine = EM_X86_64;
#elif defined(__i386__)
constexpr int host_machine = EM_386;
#elif defined(__aarch64__)
constexpr int host_machine = EM_AARCH64;
#else
constexpr int host_machine = -1;   // any machine: the loader refuses a foreign one itself
#endif

constexpr unsigned char host_class = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr int max_program_headers = 256;   // real libraries have about ten

bool read_at(int fd, void* out, size_t bytes, uint64_t offset) {
    unsigned char* p = static_cast<unsigned char*>(out);
    while (bytes > 0) {
        ssize_t n = pread(fd, p, bytes, off_t(offset));
        if (n <= 0) return false;
        p += n, bytes -= size_t(n), offset += uint64_t(n);
    }
    return true;
}

// The part [offset, offset + bytes) lies inside a file of `size` bytes.
bool inside(uint64_t offset, uint64_t bytes, uint64_t size) { return offset <= size && bytes <= size - offset; }

bool headers_fit(int fd, uint64_t size) {
    ElfW(Ehdr) h;
    if (size < sizeof h || !read_at(fd, &h, sizeof h, 0)) return false;
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0 || h.e_ident[EI_CLASS] != host_class ||
        h.e_ident[EI_DATA] != ELFDATA2LSB || h.e_type != ET_DYN)
        return false;
    if (host_machine >= 0 && h.e_machine != host_machine) return false;
    if (h.e_phentsize != sizeof(ElfW(Phdr)) || h.e_phnum == 0 || h.e_phnum > max_program_headers) return false;
    if (!inside(h.e_phoff, uint64_t(h.e_phnum) * sizeof(ElfW(Phdr)), size)) return false;
    bool any_load = false;
    for (int i = 0; i < h.e_phnum; i++) {
        ElfW(Phdr) ph;
        if (!read_at(fd, &ph, sizeof ph, h.e_phoff + uint64_t(i) * sizeof ph)) return false;
        if (!inside(ph.p_offset, ph.p_filesz, size)) return false;
        if (ph.p_type == PT_LOAD) {
            if (ph.p_filesz > ph.p_memsz) return false;
            any_load = true;
        }
    }
    return any_load;
}

}  // namespace

bool library_file_is_whole(const char* path) {
    // Non-blocking, so that a FIFO is seen for what it is instead of waiting for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && headers_fit(fd, uint64_t(st.st_size));
    close(fd);
    return ok;
}
