// parse_commands: the word loop and the dispatch table of every command.
#include "driver/interpreter.h"

#include <cstdlib>
#include <cstring>

#include "driver/commands.h"
#include "driver/console.h"

namespace {

struct Command {
    const char* name;
    int min_args;   // argument words that must follow, checked before the handler runs
    CommandFn run;
};

// Dispatch order: the first equal name wins.
constexpr Command commands[] = {
    {"protover", 1, cmd_protover},
    {"xboard", 0, cmd_ignore},
    {"computer", 0, cmd_ignore},
    {"post", 0, cmd_ignore},
    {"nopost", 0, cmd_ignore},
    {"random", 0, cmd_ignore},
    {"option", 0, cmd_ignore},
    {"?", 0, cmd_move_now},
    {".", 0, cmd_status},
    {"accepted", 1, cmd_ignore_word},
    {"rejected", 1, cmd_ignore_word},
    {"name", 1, cmd_name},
    {"st", 1, cmd_st},
    {"sd", 1, cmd_sd},
    {"level", 3, cmd_level},
    {"time", 1, cmd_time},
    {"otim", 1, cmd_otim},
    {"hard", 0, cmd_hard},
    {"easy", 0, cmd_easy},
    {"force", 0, cmd_force},
    {"exit", 0, cmd_exit},
    {"result", 0, cmd_result},
    {"quit", 0, cmd_quit},
    {"clear_hash", 0, cmd_clear_hash},
    {"new", 0, cmd_new},
    {"setboard", 4, cmd_setboard},
    {"undo", 0, cmd_undo},
    {"remove", 0, cmd_remove},
    {"go", 0, cmd_go},
    {"analyze", 0, cmd_analyze},
    {"ht", 1, cmd_ht},
    {"pht", 1, cmd_pht},
    {"eht", 1, cmd_eht},
    {"resign", 1, cmd_resign},
    {"smp_depth", 1, cmd_smp_depth},
    {"cluster_depth", 1, cmd_ignore_word},
    {"message_poll_nodes", 1, cmd_ignore_word},
    {"mt", 1, cmd_mt},
    {"cores", 1, cmd_mt},
    {"egbb_path", 1, cmd_egbb_path},
    {"egtpath", 2, cmd_egtpath},
    {"egbb_cache_size", 1, cmd_egbb_cache_size},
    {"egbb_load_type", 1, cmd_egbb_load_type},
    {"book", 0, cmd_book},
    {"build", 5, cmd_build},
    {"merge", 5, cmd_merge},
    {"log", 1, cmd_log},
    {"help", 0, cmd_help},
    {"d", 0, cmd_d},
    {"mirror", 0, cmd_mirror},
    {"history", 0, cmd_history},
    {"moves", 0, cmd_moves},
    {"pvstyle", 1, cmd_pvstyle},
    {"perft", 1, cmd_perft},
    {"score", 0, cmd_score},
    {"runeval", 1, cmd_runeval},
    {"runsearch", 1, cmd_runsearch},
};

const Command* find_command(const char* word) {
    for (const Command& c : commands)
        if (std::strcmp(c.name, word) == 0) return &c;
    return nullptr;
}

}  // namespace

int CommandArgs::take_int() {
    const char* w = take();
    return w ? std::atoi(w) : 0;
}

bool parse_commands(char** words) {
    CommandArgs args{words, 0};
    while (const char* word = args.take()) {
        CommandResult r;
        if (const Command* c = find_command(word)) {
            int available = 0;
            while (available < c->min_args && words[args.next + available]) available++;
            if (available < c->min_args) {
                print_std("Error (missing argument): %s\n", word);
                return true;
            }
            r = c->run(args);
        } else {
            r = handle_move_word(word);
        }
        if (r == command_stop) return false;
        if (r == command_return_true) return true;
    }
    return true;
}
