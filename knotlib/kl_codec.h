// Block compression of table values: each block of values becomes a stream of
// symbols (a value, or "repeat the last value 2^k times"), coded with one canonical
// Huffman code per table and side.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kl {

constexpr int block_values = 256;
constexpr int run_symbols = 8;                // runs of 1, 2, 4, ..., 128
constexpr int n_symbols = 256 + run_symbols;
constexpr int max_code_length = 15;
constexpr int fast_bits = 10;                 // codes this short decode by one table look-up

uint64_t checksum(const uint8_t* data, size_t n);

struct Code {
    uint16_t count[max_code_length + 1];      // codes per length
    uint16_t symbols[n_symbols];              // symbols in canonical order
    uint32_t bits[n_symbols];                 // encoder: code of each symbol
    uint8_t length[n_symbols];
    uint16_t fast[1 << fast_bits];            // symbol << 4 | length, 0 for a longer code
};

// Builds code lengths from symbol frequencies (no longer than max_code_length).
void build_lengths(const uint64_t* freq, uint8_t* lengths);
// Checks the lengths (a prefix code) and fills the code; false for a bad table.
bool make_code(const uint8_t* lengths, Code* code);

void count_block(const uint8_t* values, int n, uint64_t* freq);
void encode_block(const Code& code, const uint8_t* values, int n, std::vector<uint8_t>& out);
// Decodes exactly n values; false when the stream is damaged.
bool decode_block(const Code& code, const uint8_t* data, size_t size, int n, uint8_t* out);

}  // namespace kl
