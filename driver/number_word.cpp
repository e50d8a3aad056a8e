// A word read as one whole decimal number within a range.
#include "driver/number_word.h"

#include <cerrno>
#include <cstdlib>

bool read_number(const char* word, int32_t lo, int32_t hi, int32_t* out) {
    char* end;
    errno = 0;
    const long long v = std::strtoll(word, &end, 10);
    if (end == word || *end || errno || v < lo || v > hi) return false;
    *out = int32_t(v);
    return true;
}
