// The bitbase file: a 48-byte header (magic, version, ending name, values per block,
// blocks and positions per side to move, longest wins), the Huffman code lengths of both
// sides, the block offsets, the coded blocks and a closing 64-bit checksum. Every number
// is little-endian, so a file reads the same on every machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include "knotlib/kl_codec.h"
#include "knotlib/kl_core.h"

namespace kl {

constexpr char file_magic[8] = {'K', 'N', 'O', 'T', 'B', 'B', '0', '1'};
constexpr uint32_t file_version = 1;
constexpr size_t header_bytes = 48 + 2 * n_symbols;
constexpr const char* file_suffix = ".knb";

// Stored value of a position: 0 draw, else distance to mate in plies + 1 (odd
// distances are wins for the side to move, even ones losses; 1 is "is mated").
inline bool value_is_win(uint8_t v) { return v != 0 && ((v - 1) & 1) != 0; }
inline bool value_is_loss(uint8_t v) { return v != 0 && ((v - 1) & 1) == 0; }
constexpr int max_distance = 253;

struct TableFile {
    Sig sig;
    uint8_t* bytes = nullptr;      // the whole file
    size_t size = 0;
    const uint8_t* data = nullptr; // start of the coded blocks
    uint32_t n_blocks = 0;         // per side
    uint32_t longest[2] = {0, 0};  // longest win in plies per side to move
    Code code[2];
    const uint8_t* offsets = nullptr;   // 2 * n_blocks + 1 little-endian u32
    uint32_t block_offset(uint32_t i) const {
        const uint8_t* p = offsets + 4 * size_t(i);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
};

// Builds a file path "dir/NAME.knb" into buf; false when it does not fit.
bool table_path(const char* dir, const char* name, char* buf, size_t size);
// Reads and checks a file (size, magic, signature, checksum, codes, offsets). On
// failure writes a one-line reason into why and returns false.
bool read_table(const char* path, const Sig& expected, TableFile* out, char* why, size_t why_size);
void free_table(TableFile* t);
// Decodes the values of one block; false for a damaged block.
bool read_block(const TableFile& t, int side, uint32_t block, uint8_t* out, int* n);
// Writes values[2][sig.size] to path (through a temporary file and rename).
bool write_table(const char* path, const Sig& sig, const uint8_t* const values[2], const uint32_t longest[2]);

}  // namespace kl
