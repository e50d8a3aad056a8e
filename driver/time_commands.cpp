// Clock commands: level, st, sd, time, otim.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driver/commands.h"
#include "driver/state.h"

namespace {

// Products of the clock commands, kept inside int32 instead of overflowing.
int32_t clipped(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// Seconds with an optional fraction ("12", "0.1", "1.5", "-2") in milliseconds, read
// as the C conversion reads a number: what does not read counts 0, digits past the
// millisecond are dropped. Interfaces send fractional increments.
int32_t seconds_to_ms(const char* word) {
    if (!word) return 0;
    const char* p = word;
    while (*p == ' ' || *p == '\t') p++;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') p++;
    int64_t ms = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (ms <= INT32_MAX) ms = ms * 10 + (*p - '0') * 1000;
    if (*p == '.')
        for (int scale = 100, i = 1; p[i] >= '0' && p[i] <= '9' && scale > 0; i++, scale /= 10)
            ms += (p[i] - '0') * scale;
    return clipped(negative ? -ms : ms);
}

}  // namespace

CommandResult cmd_st(CommandArgs& a) {
    clock_settings.fixed_time = clipped(int64_t(a.take_int()) * 1000);
    clock_settings.fixed_depth = no_depth_limit;
    return command_go_on;
}

CommandResult cmd_sd(CommandArgs& a) {
    clock_settings.fixed_depth = a.take_int();
    clock_settings.fixed_time = no_time_limit;
    return command_go_on;
}

CommandResult cmd_level(CommandArgs& a) {
    clock_settings.moves_per_control = a.take_int();
    const char* base = a.take();
    int minutes = word_to_int(base);
    int seconds = 0;
    if (const char* colon = std::strchr(base, ':')) seconds = word_to_int(colon + 1);
    int32_t clock = clipped(int64_t(minutes) * 60000 + int64_t(seconds) * 1000);
    clock_settings.time_left = clock;
    clock_settings.opp_time_left = clock;
    clock_settings.increment = seconds_to_ms(a.take());
    clock_settings.fixed_time = no_time_limit;
    clock_settings.fixed_depth = no_depth_limit;
    return command_go_on;
}

CommandResult cmd_time(CommandArgs& a) {
    clock_settings.time_left = clipped(int64_t(a.take_int()) * 10);
    return command_go_on;
}

CommandResult cmd_otim(CommandArgs& a) {
    clock_settings.opp_time_left = clipped(int64_t(a.take_int()) * 10);
    return command_go_on;
}
