// The huge-page allocator of the large tables.
#include "hash/table_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t huge_page = size_t(2) << 20;

// A table larger than the machine's memory is refused before the allocator is asked.
uint64_t memory_bytes() {
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? uint64_t(pages) * uint64_t(page) : UINT64_MAX;
}

size_t round_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

void* allocate_table(size_t bytes, size_t align) {
    if (bytes == 0 || bytes > memory_bytes() || bytes > SIZE_MAX - huge_page) return nullptr;
    const bool huge = bytes >= huge_page;
    const size_t length = round_up(bytes, huge ? huge_page : align);
    void* raw = std::aligned_alloc(huge ? huge_page : align, length);
    if (!raw) return nullptr;
#ifdef MADV_HUGEPAGE
    if (huge) madvise(raw, length, MADV_HUGEPAGE);
#endif
    std::memset(raw, 0, length);
    return raw;
}
