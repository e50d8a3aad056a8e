// Command handlers. Each takes its argument words from CommandArgs; the interpreter's
// dispatch table (driver/interpreter.cpp) names every command beside its handler and
// checks that the minimum number of argument words is there before calling it.
#pragma once
#include <cstddef>
#include <cstdint>

enum CommandResult : int {
    command_go_on = 0,       // carry on with the next word
    command_stop = 1,        // parse_commands returns false
    command_return_true = 2  // parse_commands returns true at once, dropping the rest
};

struct CommandArgs {
    char** words;   // the whole null-terminated word list
    int next;       // index of the next unread word
    bool one_line;  // the words are one line of standard input
    const char* take() { return words[next] ? words[next++] : nullptr; }
    const char* peek() const { return words[next]; }
    int take_int();   // C-library decimal conversion of the next word, 0 if none
};

using CommandFn = CommandResult (*)(CommandArgs&);

int word_to_int(const char* word);   // atoi's reading, clipped to the int range

// driver/protocol_commands.cpp: a "protover" given before the bitbase loader started
// has its "feature done=1" sent here, once the start-up has waited for the loader.
void send_owed_feature_done();

// driver/protocol_commands.cpp
CommandResult cmd_protover(CommandArgs&);
CommandResult cmd_ignore(CommandArgs&);          // xboard, computer, post, nopost, random, option
CommandResult cmd_ignore_word(CommandArgs&);     // accepted, rejected
CommandResult cmd_cluster_depth(CommandArgs&);
CommandResult cmd_message_poll_nodes(CommandArgs&);
#ifdef VORLANE_MPI
CommandResult cmd_cluster(CommandArgs&);   // the cluster build: processes, their nodes, dropped messages
#endif
CommandResult cmd_name(CommandArgs&);
CommandResult cmd_hard(CommandArgs&);
CommandResult cmd_easy(CommandArgs&);
CommandResult cmd_quit(CommandArgs&);
CommandResult cmd_resign(CommandArgs&);
CommandResult cmd_smp_depth(CommandArgs&);
CommandResult cmd_mt(CommandArgs&);              // mt, cores
CommandResult cmd_egbb_path(CommandArgs&);
CommandResult cmd_egtpath(CommandArgs&);
CommandResult cmd_egbb_cache_size(CommandArgs&);
CommandResult cmd_egbb_load_type(CommandArgs&);
CommandResult cmd_log(CommandArgs&);
CommandResult cmd_limit_strength(CommandArgs&);  // the XBoard options of the strength level
CommandResult cmd_elo(CommandArgs&);
CommandResult cmd_help(CommandArgs&);
// The help text line by line, each starting with the command names it is about (nullptr
// past the last); a test checks it against the interpreter's table.
const char* help_line(int i);

// driver/time_commands.cpp
CommandResult cmd_st(CommandArgs&);
CommandResult cmd_sd(CommandArgs&);
CommandResult cmd_level(CommandArgs&);
CommandResult cmd_time(CommandArgs&);
CommandResult cmd_otim(CommandArgs&);

// driver/game_commands.cpp
CommandResult cmd_move_now(CommandArgs&);        // ?
CommandResult cmd_status(CommandArgs&);          // .
CommandResult cmd_force(CommandArgs&);
CommandResult cmd_exit(CommandArgs&);
CommandResult cmd_result(CommandArgs&);
CommandResult cmd_new(CommandArgs&);
CommandResult cmd_setboard(CommandArgs&);
CommandResult cmd_variant(CommandArgs&);
CommandResult cmd_undo(CommandArgs&);
CommandResult cmd_remove(CommandArgs&);
CommandResult cmd_go(CommandArgs&);
CommandResult cmd_analyze(CommandArgs&);
CommandResult handle_move_word(const char* word);   // any word that is no command

// driver/exclusions.cpp
CommandResult cmd_exclude(CommandArgs&);
CommandResult cmd_include(CommandArgs&);
CommandResult cmd_multipv(CommandArgs&);   // MultiPV

// driver/search_commands.cpp
// A table's size for the replies: "64MB", or "32KB" below a megabyte (the start-up tables).
void table_size_text(uint64_t bytes, char* text, size_t size);
CommandResult cmd_clear_hash(CommandArgs&);
CommandResult cmd_ht(CommandArgs&);
CommandResult cmd_pvstyle(CommandArgs&);
CommandResult cmd_runsearch(CommandArgs&);
CommandResult cmd_bench(CommandArgs&);   // bench [depth]: driver/bench.h

// driver/eval_commands.cpp
CommandResult cmd_pht(CommandArgs&);
CommandResult cmd_eht(CommandArgs&);
CommandResult cmd_score(CommandArgs&);
CommandResult cmd_runeval(CommandArgs&);

// driver/board_commands.cpp
CommandResult cmd_d(CommandArgs&);
CommandResult cmd_mirror(CommandArgs&);
CommandResult cmd_history(CommandArgs&);
CommandResult cmd_moves(CommandArgs&);
CommandResult cmd_perft(CommandArgs&);

// driver/book_commands.cpp
CommandResult cmd_book(CommandArgs&);
CommandResult cmd_build(CommandArgs&);
CommandResult cmd_merge(CommandArgs&);
