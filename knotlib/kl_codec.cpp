// Run tokens and canonical Huffman coding of value blocks.
#include "knotlib/kl_codec.h"
#include <cstring>

namespace kl {

// Byte k of every group of four goes to lane k and up to three left-over bytes go to lane 0. The
// result therefore differs from plain FNV-1a, and changing the lanes changes every checksum.
uint64_t checksum(const uint8_t* data, size_t n) {
    // FNV-1a over 64 bits, four lanes so it keeps up with large files.
    uint64_t lane[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull, 0x2325cbf29ce48422ull};
    const uint64_t prime = 0x100000001b3ull;
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; k++) lane[k] = (lane[k] ^ data[i + k]) * prime;
    for (; i < n; i++) lane[0] = (lane[0] ^ data[i]) * prime;
    uint64_t h = lane[0];
    for (int k = 1; k < 4; k++) h = (h ^ lane[k]) * prime ^ (h >> 29);
    // Mixing in the length makes it part of the result, not only the bytes.
    return h ^ uint64_t(n);
}

namespace {

// Calls emit(symbol) for the symbols of one block.
template <typename Emit>
void tokens(const uint8_t* values, int n, Emit emit) {
    // A value is emitted once, then its repeats as powers of two, largest first. Seven fives give
    // 5, 258 (four more) and 257 (two more). The repeats must fit in run_symbols bits, so n may be
    // at most 256: 255 repeats use all eight run symbols.
    int i = 0;
    while (i < n) {
        uint8_t v = values[i];
        emit(v);
        int run = 0;
        while (i + 1 + run < n && values[i + 1 + run] == v) run++;
        for (int k = run_symbols - 1; k >= 0; k--)
            if (run & (1 << k)) emit(256 + k);
        i += 1 + run;
    }
}

}  // namespace

// Adds to freq without clearing it, so one table can be summed over many blocks. It shares tokens
// with encode_block, which keeps the counted symbols equal to the written ones.
void count_block(const uint8_t* values, int n, uint64_t* freq) {
    tokens(values, n, [&](int s) { freq[s]++; });
}

// Builds a Huffman tree, reads each leaf's depth as its code length, and starts again with flatter
// frequencies if a code is too long. A symbol with frequency 0 gets length 0 and has no code.
void build_lengths(const uint64_t* freq_in, uint8_t* lengths) {
    uint64_t freq[n_symbols];
    std::memcpy(freq, freq_in, sizeof freq);
    for (;;) {
        // Plain Huffman over at most n_symbols leaves, O(n^2) is plenty here.
        int parent[2 * n_symbols];
        uint64_t weight[2 * n_symbols];
        bool live[2 * n_symbols];
        int nodes = 0, used = 0;
        int leaf_node[n_symbols];
        for (int s = 0; s < n_symbols; s++) {
            leaf_node[s] = -1;
            if (freq[s] == 0) continue;
            leaf_node[s] = nodes;
            weight[nodes] = freq[s], live[nodes] = true, parent[nodes] = -1;
            nodes++, used++;
        }
        std::memset(lengths, 0, n_symbols);
        if (used == 0) return;
        // A lone symbol would sit at the root with depth 0, which means unused, so it is given one
        // bit.
        if (used == 1) {
            for (int s = 0; s < n_symbols; s++)
                if (leaf_node[s] >= 0) lengths[s] = 1;
            return;
        }
        for (int left = used; left > 1; left--) {
            int a = -1, b = -1;
            // Finds the two lightest live nodes, a the lightest and b the next; they become
            // children of a new node.
            for (int i = 0; i < nodes; i++) {
                if (!live[i]) continue;
                if (a < 0 || weight[i] < weight[a]) b = a, a = i;
                else if (b < 0 || weight[i] < weight[b]) b = i;
            }
            live[a] = live[b] = false;
            weight[nodes] = weight[a] + weight[b], live[nodes] = true, parent[nodes] = -1;
            parent[a] = parent[b] = nodes;
            nodes++;
        }
        int longest = 0;
        for (int s = 0; s < n_symbols; s++) {
            if (leaf_node[s] < 0) continue;
            int depth = 0;
            for (int x = leaf_node[s]; parent[x] >= 0; x = parent[x]) depth++;
            lengths[s] = uint8_t(depth > 255 ? 255 : depth);
            if (depth > longest) longest = depth;
        }
        if (longest <= max_code_length) return;
        // Halving narrows the spread of the weights, and the | 1 keeps a used symbol from dropping
        // to zero: 100 becomes 51, and 3, 2 and 1 all become 1. At worst all weights reach 1,
        // where 264 symbols need only 9 bits, so the loop ends.
        for (int s = 0; s < n_symbols; s++)
            if (freq[s]) freq[s] = (freq[s] >> 1) | 1;
    }
}

bool make_code(const uint8_t* lengths, Code* code) {
    std::memset(code->count, 0, sizeof code->count);
    for (int s = 0; s < n_symbols; s++) {
        // Checked before the length is used as an index into count.
        if (lengths[s] > max_code_length) return false;
        code->length[s] = lengths[s];
        code->count[lengths[s]]++;
    }
    code->count[0] = 0;
    // Kraft: the lengths must describe a prefix code.
    int64_t left = 1;
    for (int len = 1; len <= max_code_length; len++) {
        // left is the number of unused codes at this length. Lengths 1, 2, 2 leave 1 and then 0; a
        // third code of length 2 would make it negative. Unused codes are allowed, as the
        // one-symbol case needs them.
        left = left * 2 - code->count[len];
        if (left < 0) return false;
    }
    uint16_t offset[max_code_length + 2];
    offset[1] = 0;
    for (int len = 1; len <= max_code_length; len++) offset[len + 1] = uint16_t(offset[len] + code->count[len]);
    for (int s = 0; s < n_symbols; s++)
        if (lengths[s]) code->symbols[offset[lengths[s]]++] = uint16_t(s);
    uint32_t next[max_code_length + 2], c = 0;
    for (int len = 1; len <= max_code_length; len++) {
        // The first code of a length follows the last one of the length before, with a zero bit
        // appended. Lengths 1, 2, 2 give the codes 0, 10 and 11.
        c = (c + (len > 1 ? code->count[len - 1] : 0)) << 1;
        next[len] = c;
    }
    for (int s = 0; s < n_symbols; s++) code->bits[s] = lengths[s] ? next[lengths[s]]++ : 0;
    std::memset(code->fast, 0, sizeof code->fast);
    for (int s = 0; s < n_symbols; s++) {
        int len = lengths[s];
        if (len == 0 || len > fast_bits) continue;
        uint32_t first = code->bits[s] << (fast_bits - len);
        // Every index that begins with the code gets the same entry: the 2-bit code 10 fills 512
        // to 767. The length is at least 1, so a real entry is never 0, and at most 10, so it fits
        // the low four bits.
        for (uint32_t k = 0; k < (1u << (fast_bits - len)); k++) code->fast[first + k] = uint16_t(s << 4 | len);
    }
    return true;
}

// Writes codes with the highest bit first and starts on a fresh byte of out. The values must have
// been counted for this code, because a symbol of length 0 would write no bits.
void encode_block(const Code& code, const uint8_t* values, int n, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int filled = 0;
    tokens(values, n, [&](int s) {
        for (int k = code.length[s] - 1; k >= 0; k--) {
            acc = (acc << 1) | ((code.bits[s] >> k) & 1);
            if (++filled == 8) out.push_back(uint8_t(acc)), acc = 0, filled = 0;
        }
    });
    // The last byte is padded with zero bits, so each block ends on a byte boundary.
    if (filled) out.push_back(uint8_t(acc << (8 - filled)));
}

bool decode_block(const Code& code, const uint8_t* data, size_t size, int n, uint8_t* out) {
    size_t bitpos = 0, bitend = size * 8;
    int i = 0, last = -1;
    while (i < n) {
        int symbol = -1;
        size_t at = bitpos >> 3;
        if (at >= size) return false;
        // Three bytes cover the worst case of 7 bits already used plus 10 for the look-up. Bytes
        // past the end read as zero.
        uint32_t window = uint32_t(data[at]) << 16;
        if (at + 1 < size) window |= uint32_t(data[at + 1]) << 8;
        if (at + 2 < size) window |= data[at + 2];
        uint16_t hit = code.fast[(window >> (24 - fast_bits - (bitpos & 7))) & ((1u << fast_bits) - 1)];
        // A match may rest on the zeros past the end, so it counts only if the whole code lies
        // inside the data.
        if (hit && bitpos + (hit & 15) <= bitend) {
            symbol = hit >> 4;
            bitpos += hit & 15;
        }
        // Longer codes: canonical decoding, one bit at a time.
        int c = 0, first = 0, index = 0;
        for (int len = 1; symbol < 0 && len <= max_code_length; len++) {
            if (bitpos >= bitend) return false;
            c |= (data[bitpos >> 3] >> (7 - (bitpos & 7))) & 1;
            bitpos++;
            int count = code.count[len];
            // first is the lowest code of this length and index the place of its symbol in
            // canonical order. If c is beyond this length's codes, both move on and another bit is
            // read.
            if (c - first < count) {
                symbol = code.symbols[index + c - first];
                break;
            }
            index += count, first += count;
            first <<= 1, c <<= 1;
        }
        if (symbol < 0) return false;
        if (symbol < 256) {
            out[i++] = uint8_t(symbol);
            last = symbol;
        } else {
            int run = 1 << (symbol - 256);
            // A run needs a value before it and must not pass n, which keeps damaged data from
            // writing beyond out.
            if (last < 0 || i + run > n) return false;
            std::memset(out + i, last, size_t(run));
            i += run;
        }
    }
    return true;
}

}  // namespace kl
