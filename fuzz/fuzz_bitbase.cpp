// Bitbase files from arbitrary bytes through knotlib's file reader. The first byte picks
// the ending the file is read as (one of three men: their files are small enough for
// the fuzzer to write whole) and whether the checksum is made to fit, so that the checks
// behind it are reached; a file that is read must decode in every block.
#include <cstring>
#include <vector>

#include "knotlib/kl_core.h"
#include "knotlib/kl_file.h"
#include "support.h"

namespace {

std::vector<kl::Sig> endings;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enter_scratch_dir(argc, argv);
    kl::init_tables();
    kl::Sig all[64];
    int n = kl::all_signatures(1, 1, all, 64);   // KQK KRK KBK KNK KPK
    endings.assign(all, all + n);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const kl::Sig& sig = endings[(data[0] & 0x7f) % endings.size()];
    std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 0x80) && file.size() >= 8) {
        uint64_t sum = kl::checksum(file.data(), file.size() - 8);
        for (int i = 0; i < 8; i++) file[file.size() - 8 + size_t(i)] = uint8_t(sum >> (8 * i));
    }
    if (!fuzz::write_file("in.knb", file.data(), file.size())) return 0;
    kl::TableFile t;
    char why[128];
    if (!kl::read_table("in.knb", sig, &t, why, sizeof why)) return 0;
    static uint8_t values[kl::block_values];
    for (int side = 0; side < 2; side++)
        for (uint32_t block = 0; block < t.n_blocks; block++) {
            int n = 0;
            (void)kl::read_block(t, side, block, values, &n);
            fuzz::check(n >= 0 && n <= kl::block_values, "block with more values than a block holds");
        }
    kl::free_table(&t);
    return 0;
}
