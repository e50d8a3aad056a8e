// Retrograde generation of distance-to-mate tables, and their verification.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "knotlib/kl_core.h"

namespace kl {

struct RawTable {
    Sig sig;
    std::vector<uint8_t> values[2];   // per side to move, stored values (kl_file.h)
    uint32_t longest[2] = {0, 0};
};

struct GenContext {
    std::string dir;
    int threads = 1;
    bool force = false;     // regenerate even when a good file is there
    bool quiet = false;
    std::map<uint32_t, RawTable*> tables;   // by material key
    ~GenContext();
};

// Value of a position from any table in the context (0 for bare kings); -1 when
// the ending is not there.
int raw_value(const GenContext& ctx, const Pos& p);
// Makes the table available: from its file when that is good, else generated (after
// its sub-endings) and written. False on failure, with a message printed.
bool ensure_table(GenContext& ctx, const Sig& sig);
// Checks every position of a table against its successors; returns the number of
// positions that break the distance-to-mate rules (0 for a sound table).
uint64_t verify_table(const GenContext& ctx, const Sig& sig, uint64_t* checked);
// The sub-endings a table's captures and promotions lead to.
std::vector<Sig> dependencies(const Sig& sig);

}  // namespace kl
