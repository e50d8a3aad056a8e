// parse_commands: the word loop and the dispatch table of every command.
#include "driver/interpreter.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "driver/commands.h"
#include "driver/console.h"
#include "driver/state.h"
#include "search/find_best_move.h"
#include "search/searcher.h"
#include "search/stop.h"

namespace {

// What a command read by the input poll does while a search runs.
enum InSearch : int {
    in_search_run,      // carried out at once
    in_search_refused,  // would start a second search, resize tables or change threads
    in_search_stops,    // stops the search first; its table clearing waits until it has ended
};

struct Command {
    const char* name;
    int min_args;   // argument words that must follow, checked before the handler runs
    int max_args;   // words the command may take; all_words: the rest of the list
    CommandFn run;
    InSearch in_search = in_search_run;
};

constexpr int all_words = max_words;

// Dispatch order: the first equal name wins.
constexpr Command commands[] = {
    {"protover", 1, 1, cmd_protover},
    {"xboard", 0, 0, cmd_ignore},
    {"computer", 0, 0, cmd_ignore},
    {"post", 0, 0, cmd_ignore},
    {"nopost", 0, 0, cmd_ignore},
    {"random", 0, 0, cmd_ignore},
    {"option", 0, 0, cmd_ignore},
    {"?", 0, 0, cmd_move_now},
    {".", 0, 0, cmd_status},
    {"accepted", 1, 1, cmd_ignore_word},
    {"rejected", 1, 1, cmd_ignore_word},
    {"name", 1, 1, cmd_name},
    {"st", 1, 1, cmd_st},
    {"sd", 1, 1, cmd_sd},
    {"level", 3, 3, cmd_level},
    {"time", 1, 1, cmd_time},
    {"otim", 1, 1, cmd_otim},
    {"hard", 0, 0, cmd_hard},
    {"easy", 0, 0, cmd_easy},
    {"force", 0, 0, cmd_force},
    {"exit", 0, 0, cmd_exit},
    {"result", 0, all_words, cmd_result},
    {"quit", 0, 0, cmd_quit},
    {"clear_hash", 0, 0, cmd_clear_hash},
    {"new", 0, 0, cmd_new, in_search_stops},
    {"setboard", 4, 6, cmd_setboard, in_search_stops},
    {"variant", 1, 1, cmd_variant, in_search_stops},
    {"undo", 0, 0, cmd_undo},
    {"remove", 0, 0, cmd_remove},
    {"go", 0, 0, cmd_go},             // never a second search: see cmd_go
    {"analyze", 0, 0, cmd_analyze},
    {"exclude", 1, 1, cmd_exclude},
    {"include", 1, 1, cmd_include},
    {"MultiPV", 1, 1, cmd_multipv},
    {"ht", 1, 1, cmd_ht, in_search_refused},
    {"pht", 1, 1, cmd_pht, in_search_refused},
    {"eht", 1, 1, cmd_eht, in_search_refused},
    {"resign", 1, 1, cmd_resign},
    {"smp_depth", 1, 1, cmd_smp_depth},
    {"cluster_depth", 1, 1, cmd_cluster_depth},
    {"message_poll_nodes", 1, 1, cmd_message_poll_nodes},
#ifdef VORLANE_MPI
    {"cluster", 0, 0, cmd_cluster},
#endif
    {"mt", 1, 1, cmd_mt, in_search_refused},
    {"cores", 1, 1, cmd_mt, in_search_refused},
    {"egbb_path", 1, 1, cmd_egbb_path},
    {"egtpath", 2, 2, cmd_egtpath},
    {"egbb_cache_size", 1, 1, cmd_egbb_cache_size},
    {"egbb_load_type", 1, 1, cmd_egbb_load_type},
    {"book", 0, 1, cmd_book},
    {"build", 5, 5, cmd_build},
    {"merge", 5, 5, cmd_merge},
    {"log", 1, 1, cmd_log},
    {"limit_strength", 1, 1, cmd_limit_strength},
    {"elo", 1, 1, cmd_elo},
    {"help", 0, 0, cmd_help},
    {"d", 0, 0, cmd_d},
    {"mirror", 0, 0, cmd_mirror},
    {"history", 0, 0, cmd_history},
    {"moves", 0, 0, cmd_moves},
    {"pvstyle", 1, 1, cmd_pvstyle},
    {"perft", 1, 1, cmd_perft},
    {"score", 0, 0, cmd_score},
    {"runeval", 1, 1, cmd_runeval, in_search_refused},
    {"runsearch", 1, 1, cmd_runsearch, in_search_refused},
    {"bench", 0, 1, cmd_bench, in_search_refused},
};

}  // namespace

const char* command_name(int i) { return i >= 0 && i < int(std::size(commands)) ? commands[i].name : nullptr; }

namespace {

const Command* find_command(const char* word) {
    for (const Command& c : commands)
        if (std::strcmp(c.name, word) == 0) return &c;
    return nullptr;
}

// Key of the main board at entry to the innermost parse_commands (the input poll
// nests calls while a search runs).
const uint64_t* entry_key = nullptr;

int words_after(char** words, int next, int limit) {
    int n = 0;
    while (n < limit && words[next + n]) n++;
    return n;
}

bool run_words(char** words, bool complete_only, int* stopped_at, bool one_line = false) {
    const uint64_t key = main_board.hash_key;
    const uint64_t* outer = entry_key;
    entry_key = &key;
    bool go_on = true;
    CommandArgs args{words, 0, one_line};
    while (words[args.next]) {
        int at = args.next;
        const char* word = args.take();
        CommandResult r;
        if (const Command* c = find_command(word)) {
            if (complete_only && words_after(words, args.next, c->max_args) < c->max_args) {
                // Its arguments may continue in the text that follows.
                args.next = at;
                break;
            }
            if (words_after(words, args.next, c->min_args) < c->min_args) {
                print_std("Error (missing argument): %s\n", word);
                while (words[args.next]) args.next++;
                break;
            }
            if (c->in_search != in_search_run && search_is_running()) {
                if (c->in_search == in_search_refused) {
                    print_std("Error (command not legal now): %s\n", word);
                    args.next += words_after(words, args.next, c->max_args);
                    continue;
                }
                request_stop();
            }
            r = c->run(args);
        } else {
            r = handle_move_word(word);
        }
        if (r == command_stop) {
            go_on = false;
            break;
        }
        if (r == command_return_true) {
            while (words[args.next]) args.next++;
            break;
        }
        if (analysis_restart_due()) {
            go_on = false;
            break;
        }
    }
    if (stopped_at) *stopped_at = args.next;
    entry_key = outer;
    return go_on;
}

}  // namespace

int word_to_int(const char* word) {
    // atoi's reading, with values beyond the int range clipped instead of undefined.
    long long v = std::strtoll(word, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

int CommandArgs::take_int() {
    const char* w = take();
    return w ? word_to_int(w) : 0;
}

bool parse_commands(char** words) { return run_words(words, false, nullptr); }

bool parse_input_line(char** words) { return run_words(words, false, nullptr, true); }

bool parse_complete_commands(char** words, int* stopped_at) { return run_words(words, true, stopped_at); }

bool analysis_restart_due() {
    return entry_key && analysis_mode && game_search.infinite && main_board.hash_key != *entry_key;
}
