// Sliding attacks by magic multiplication: per square a mask of the relevant
// occupancy, a multiplier and a shift index a sub-table filled at start-up.
#include "board/attacks.h"

namespace {

// Builds the attack tables for bishops and rooks, together with the 64 Magic records per piece
// that index into them. init_magics runs fill once for each piece. For each square, fill gets the
// mask from slide, then walks through the subsets of that mask and stores the real attack set,
// again from slide, under the index that the multiplier and shift give. The records point to no
// sub-table until init_magics has run, so it must come before the first lookup.
constexpr uint64_t bishop_multipliers[64] = {
    0x1032083004294040ull, 0x6008081100620102ull, 0x2048048c05808800ull, 0x1004242481010020ull,
    0x1030882000008480ull, 0x0212482014010802ull, 0x000200b068084000ull, 0x0002014104016090ull,
    0xa000402411020204ull, 0x82c2101040810040ull, 0x2080108090810000ull, 0x0188041042004000ull,
    0x4409240308100000ull, 0x12100c2260100029ull, 0x000014040c222842ull, 0x8001003101082000ull,
    0x2040020811012200ull, 0x2204008801141c04ull, 0x5110000804902008ull, 0x0208041082014049ull,
    0x0010809408a00109ull, 0x4010e0c210100809ull, 0x0020800104304200ull, 0x80a840282c040400ull,
    0x0090051028281011ull, 0x0044202002020404ull, 0x0100300208004540ull, 0x0186040008010820ull,
    0x800100124d004000ull, 0x8028304002010082ull, 0x0804044084210440ull, 0x0006604011040208ull,
    0x4138041001410300ull, 0x1001041000204100ull, 0x0104002400080443ull, 0x0000880800060a00ull,
    0x0564040400001010ull, 0x0202060200014821ull, 0x0804280040061101ull, 0x08a1022025420105ull,
    0x2008010420001041ull, 0x0202080404000240ull, 0x801a0a0804040201ull, 0x0010002019003801ull,
    0x4003280104000840ull, 0x0001810112004100ull, 0x0004b00400500d08ull, 0x0284108a00400201ull,
    0x0003089054a02010ull, 0x080020880410000cull, 0x0000408420880110ull, 0x2240020084040010ull,
    0x022c401042088004ull, 0x000020422a4a0020ull, 0x4840048104010801ull, 0x0804041802042010ull,
    0x0260a08054202088ull, 0x00404042061120c2ull, 0x0424102100411001ull, 0x2100000000420201ull,
    0x0119010120224401ull, 0x0080800410020204ull, 0x0000080210024200ull, 0x407810d004450020ull,
};
constexpr uint64_t rook_multipliers[64] = {
    0x3080004000802010ull, 0x0c40029005c02004ull, 0x4080100259200080ull, 0x1100042009021000ull,
    0x2100030010080004ull, 0x1200860044001810ull, 0x0400080110008402ull, 0x2200008040240102ull,
    0x0000800020804004ull, 0x0184804000200480ull, 0x0848801004200080ull, 0x1001001001002008ull,
    0x8001000408001100ull, 0x0101000802040100ull, 0x4285001401000200ull, 0x008180010020c080ull,
    0x0000228000400080ull, 0x0810004000402000ull, 0x0010008020008018ull, 0x1400090021021000ull,
    0x820a808004000802ull, 0x0404008002008004ull, 0x0202008080020100ull, 0x094402000c025181ull,
    0x0280400080008020ull, 0x0200200040401000ull, 0x0404482200108200ull, 0x00081022000a0040ull,
    0x1000040080800800ull, 0x0182000200058810ull, 0x0000827400481021ull, 0x0000008200091064ull,
    0x0040004020800089ull, 0x648e024102002082ull, 0x0000200080801000ull, 0x001200419200200aull,
    0x0430080080800400ull, 0x0000040080800200ull, 0x002201100400d802ull, 0x5800404082000401ull,
    0x0000400080008020ull, 0x0140028020018044ull, 0x4004801204420020ull, 0x080210030021000aull,
    0x2204000408008080ull, 0x020a000804020010ull, 0x0100010002008080ull, 0x2000440040820001ull,
    0x0000408000210100ull, 0x4000810028420200ull, 0x0a8020010043b100ull, 0x0100201000090100ull,
    0x0001021048004500ull, 0x0002020080040080ull, 0x0048080102100400ull, 0x00410000a2084100ull,
    0x0040110222004682ull, 0x0802002100408012ull, 0x0420040820401101ull, 0x8040200805001001ull,
    0x0045000218001035ull, 0x840a001001080482ull, 0x0800420081300804ull, 0x0400008100402412ull,
};

// The sum over all squares of 2 to the number of mask bits: 4*512 + 12*128 + 4*64 + 44*32 = 5248.
uint64_t bishop_table[5248];
// The same sum for the rook: 4 corners of 4096, 24 edge squares of 2048 and 36 inner squares of
// 1024 make 102400.
uint64_t rook_table[102400];

// Attacks along four directions up to and including the first occupied square;
// with mask set the rays stop before the board's edge (relevant occupancy).
uint64_t slide(int s64, uint64_t occ, const int (*dirs)[2], bool mask) {
    uint64_t result = 0;
    int r0 = s64 >> 3, f0 = s64 & 7;
    for (int d = 0; d < 4; d++) {
        int dr = dirs[d][0], df = dirs[d][1];
        for (int r = r0 + dr, f = f0 + df; r >= 0 && r < 8 && f >= 0 && f < 8; r += dr, f += df) {
            // A man on the last square of a ray cannot shorten it, so that square is left out. A
            // rook on a1 keeps a2-a7 and b1-g1, 12 squares instead of 14.
            if (mask && (r + dr < 0 || r + dr > 7 || f + df < 0 || f + df > 7)) break;
            result |= 1ull << (r * 8 + f);
            // The test follows the store, so the blocker's own square counts as attacked, whatever
            // its colour.
            if (!mask && ((occ >> (r * 8 + f)) & 1)) break;
        }
    }
    return result;
}

void fill(Magic* magics, const uint64_t* multipliers, uint64_t* table, const int (*dirs)[2]) {
    uint64_t* next = table;
    for (int s = 0; s < 64; s++) {
        Magic& m = magics[s];
        m.mask = slide(s, 0, dirs, true);
        m.multiplier = multipliers[s];
        // The product's top bits become the index: 12 mask bits give a shift of 52 and indexes 0
        // to 4095.
        m.shift = 64 - __builtin_popcountll(m.mask);
        m.table = next;
        next += 1ull << (64 - m.shift);
        uint64_t sub = 0;
        do {   // every subset of the mask
            // Subsets may share an index only if their attack sets are equal, because a later
            // store replaces an earlier one. A new multiplier must keep to this.
            m.table[((sub & m.mask) * m.multiplier) >> m.shift] = slide(s, sub, dirs, false);
            // Steps to the next subset by borrowing through the bits outside the mask. Mask 101
            // gives 000, 001, 100, 101 and then 000 again, which ends the loop.
            sub = (sub - m.mask) & m.mask;
        } while (sub);
    }
}

// Steps as {rank, file}, since slide counts ranks and files rather than 0x88 squares.
constexpr int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

Magic bishop_magics[64];
Magic rook_magics[64];

void init_magics() {
    fill(bishop_magics, bishop_multipliers, bishop_table, bishop_dirs);
    fill(rook_magics, rook_multipliers, rook_table, rook_dirs);
}
