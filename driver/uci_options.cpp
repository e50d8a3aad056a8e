// UCI options: the table of every option beside the function that sets it, "option"
// lines, setoption, and the bitbase load an option starts.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bitbase/bitbase.h"
#include "book/book.h"
#include "driver/console.h"
#include "driver/number_word.h"
#include "driver/state.h"
#include "driver/uci_dialogue.h"
#include "hash/tt.h"
#include "search/clear_hash.h"
#include "search/find_best_move.h"
#include "search/strength.h"
#include "search/threads.h"

namespace {

// Keeps the engine's UCI settings behind one table: each row joins an option's name, type and
// range to a reader of the value now and a setter. Printing walks the table, while uci_setoption
// gathers the name, finds its row, has the text checked by read_value and then calls the setter.
// The setters mostly write straight into engine-wide settings. The two bitbase options only start
// a load; load_pending remembers it until finish_bitbase_load, which uci_go calls before its
// search, waits for it and reports.
enum OptionType : int { spin_option, check_option, button_option, string_option };

// Larger tables than a 32-bit process can map are refused before the allocation.
constexpr int32_t max_hash_mb = sizeof(void*) >= 8 ? 65536 : 1024;
constexpr int32_t max_overhead_ms = 5000;

// Only stored and shown again: a ponder search is asked for by "go ponder", whatever this holds.
bool ponder_option = false;
bool analyse_mode_option = false;
bool load_pending = false;  // a bitbase load was started by an option

// The table's size in whole megabytes, rounded down. A table under 1 MB counts as 1, so the
// default shown stays within the option's range.
int32_t hash_mb() {
    const uint64_t mb = tt_bytes() >> 20;
    return mb < 1 ? 1 : int32_t(mb);
}

// One load at a time: the loader reads the path and the cache size while it runs.
void wait_for_load() {
    // The flag stays set here, since both callers start another load right after changing their
    // setting.
    if (load_pending) wait_for_bitbases();
}

void start_load() {
    load_pending = true;
    reload_bitbases();
}

void set_hash(const char*, int32_t mb) {
    // The size reported is read back from the table, not taken from the request.
    if (!set_tt_size(tt_buckets_for_mb(mb))) info_string("Hash %d MB: out of memory, table kept at %d MB", mb, hash_mb());
}

void set_thread_count(const char*, int32_t n) {
    set_threads(n);
    // The count is read back because fewer threads than asked for may be running.
    if (thread_count() != n) info_string("Threads %d: %d running", n, thread_count());
}

void set_ponder(const char*, int32_t on) {
    ponder_option = on;
}

// The search uses the book only without searchmoves.
void set_own_book(const char*, int32_t on) {
    // The file is opened only when switching on. A failed open also turns the book off, so the
    // option then shows false.
    const bool opened = on && open_book_file("book.dat");
    if (on && !opened) info_string("OwnBook: no book in book.dat of the working directory");
    set_book_use(opened);
}

void press_clear_hash(const char*, int32_t) {
    clear_hash();
}

void set_smp_depth(const char*, int32_t depth) {
    set_split_depth(depth);
}

void set_bitbase_path(const char* path, int32_t) {
    // A path as long as the buffer is refused too, as strcpy needs a byte for the closing zero.
    // The test comes before the wait, so a refused path leaves the old path and any load as they
    // were.
    if (std::strlen(path) >= sizeof egbb_path) {
        info_string("Bitbase Path too long: %.80s...", path);
        return;
    }
    wait_for_load();
    std::strcpy(egbb_path, path);
    start_load();
}

void set_bitbase_cache(const char*, int32_t mb) {
    wait_for_load();
    egbb_cache_size = mb;
    start_load();
}

// Castling from any start, written as the king taking its own rook; FENs in both forms.
void set_chess960(const char*, int32_t on) {
    chess960 = on;
}

void set_move_overhead(const char*, int32_t ms) {
    clock_settings.clock_reserve = ms;
}

void set_limit_strength(const char*, int32_t on) {
    strength_setting.limit = on;
}

void set_elo(const char*, int32_t elo) {
    strength_setting.elo = elo;
}

void set_multi_pv(const char*, int32_t n) {
    multi_pv = n;
}

// Analysis shows the engine's own lines: no book move.
void set_analyse_mode(const char*, int32_t on) {
    analyse_mode_option = on;
}

// min and max bound spin options only. A string option's setter uses the text, those of spin and
// check the number; a button's setter may get a null text and must not read it.
struct UciOption {
    const char* name;
    OptionType type;
    int32_t min, max;
    int32_t (*value)();   // spin and check: the value now, shown as the default
    void (*set)(const char* text, int32_t number);
};

// A new spin, check or button option needs just a row and its setter, as both printing and lookup
// walk this table. Rows are printed in this order.
const UciOption options[] = {
    {"Hash", spin_option, 1, max_hash_mb, hash_mb, set_hash},
    {"Threads", spin_option, 1, max_processors, [] { return thread_count(); }, set_thread_count},
    {"Ponder", check_option, 0, 1, [] { return int32_t(ponder_option); }, set_ponder},
    {"OwnBook", check_option, 0, 1, [] { return int32_t(book_use()); }, set_own_book},
    {"Clear Hash", button_option, 0, 0, nullptr, press_clear_hash},
    {"SMP Depth", spin_option, smp_depth_min, smp_depth_max, [] { return split_depth(); }, set_smp_depth},
    {"Bitbase Path", string_option, 0, 0, nullptr, set_bitbase_path},
    {"Bitbase Cache", spin_option, 1, 1024, [] { return egbb_cache_size; }, set_bitbase_cache},
    {"Move Overhead", spin_option, 0, max_overhead_ms, [] { return clock_settings.clock_reserve; }, set_move_overhead},
    {"MultiPV", spin_option, 1, max_lines, [] { return multi_pv; }, set_multi_pv},
    {"UCI_AnalyseMode", check_option, 0, 1, [] { return int32_t(analyse_mode_option); }, set_analyse_mode},
    {"UCI_Chess960", check_option, 0, 1, [] { return int32_t(chess960); }, set_chess960},
    {"UCI_LimitStrength", check_option, 0, 1, [] { return int32_t(strength_setting.limit); }, set_limit_strength},
    {"UCI_Elo", spin_option, min_strength_elo, max_strength_elo, [] { return strength_setting.elo; }, set_elo},
};

const UciOption* find_option(const char* name) {
    for (const UciOption& o : options)
        if (same_name(o.name, name)) return &o;
    return nullptr;
}

// Checks the text against the option's type and reports a bad one; on false the caller leaves the
// setting alone. The number is written for spin and check only.
bool read_value(const UciOption& o, const char* text, int32_t* number) {
    switch (o.type) {
        case spin_option:
            if (!read_number(text, o.min, o.max, number)) {
                info_string("bad value for %s: %.80s (%d to %d)", o.name, text, o.min, o.max);
                return false;
            }
            return true;
        case check_option:
            // The whole rest of the line is compared, so "true" with another word after it is
            // refused.
            if (!same_name(text, "true") && !same_name(text, "false")) {
                info_string("bad value for %s: %.80s (true or false)", o.name, text);
                return false;
            }
            *number = same_name(text, "true");
            return true;
        case string_option:
            if (!*text) {
                info_string("no value for %s", o.name);
                return false;
            }
            return true;
        default:
            return true;
    }
}

}  // namespace

void print_uci_options() {
    for (const UciOption& o : options) {
        switch (o.type) {
            case spin_option:
                print_reserved("option name %s type spin default %d min %d max %d\n", o.name, o.value(), o.min, o.max);
                break;
            case check_option:
                print_reserved("option name %s type check default %s\n", o.name, o.value() ? "true" : "false");
                break;
            case button_option:
                print_reserved("option name %s type button\n", o.name);
                break;
            // The path is printed for whichever string option is met, so a second one would need a
            // reader of its own.
            case string_option:
                print_reserved("option name %s type string default %s\n", o.name, egbb_path[0] ? egbb_path : "<empty>");
                break;
        }
    }
}

// setoption name NAME [value VALUE]: the name's words up to "value", the value the rest.
void uci_setoption(UciWords& w) {
    const char* word = next_word(w);
    if (!word || !same_name(word, "name")) {
        info_string("setoption: name expected");
        return;
    }
    char name[64];
    int length = 0;
    // Null means that no "value" word came; "value" with nothing after it gives an empty text,
    // which read_value judges.
    const char* value = nullptr;
    bool fits = true;
    while ((word = next_word(w))) {
        if (same_name(word, "value")) {
            value = rest_of_line(w);
            break;
        }
        int n = int(std::strlen(word));
        // The 2 covers the joining blank and the closing zero. With length 58 a word of 4 just
        // fits: blank at 58, word at 59 to 62, zero at 63.
        if (length + n + 2 > int(sizeof name)) {
            // Reading goes on to find the value, but the name now lacks a word and must not be
            // looked up, as it could match another option.
            fits = false;
            continue;
        }
        // Words are joined by one blank however many the line had, to match the table's spelling.
        if (length) name[length++] = ' ';
        std::memcpy(name + length, word, n);
        length += n;
    }
    name[length] = 0;
    const UciOption* o = fits && length ? find_option(name) : nullptr;
    // Clear Hash may come during a search: the tables are emptied as it ends.
    if ((search_is_running() || uci_waiting()) && !(o && o->set == press_clear_hash)) {
        // Waiting counts as running: uci_go is still on the stack, reading lines until stop or
        // ponderhit, even if its search has returned. This test precedes the one for unknown
        // names, so those get this reply too during a search.
        info_string("setoption not carried out: a search is running");
        return;
    }
    if (!o) {
        info_string("unknown option: %.63s", name);
        return;
    }
    if (o->type != button_option && !value) {
        info_string("no value for %s", o->name);
        return;
    }
    int32_t number = 0;
    // Only a button can arrive here with a null value; read_value gets an empty text in its place.
    if (read_value(*o, value ? value : "", &number)) o->set(value, number);
}

bool uci_analyse_mode() { return analyse_mode_option; }

void finish_bitbase_load() {
    if (!load_pending) return;
    wait_for_bitbases();
    // Cleared so that the result is reported once, even when path and cache size each started a
    // load before this call.
    load_pending = false;
    if (egbb_loaded.load() == 1) info_string("bitbases loaded from %s", egbb_path);
    else info_string("no bitbases loaded from %s", egbb_path);
}
