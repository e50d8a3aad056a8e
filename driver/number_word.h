// A word read as one whole decimal number within a range: option values and counts of
// both dialogues, where anything else is refused rather than read as far as it goes.
#pragma once
#include <cstdint>

// A sign is allowed; false (and *out untouched) for no digits, anything after them, or a
// value outside lo..hi.
bool read_number(const char* word, int32_t lo, int32_t hi, int32_t* out);
