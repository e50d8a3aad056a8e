// Protocol and option commands, and the help text.
#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "bitbase/bitbase.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/number_word.h"
#include "driver/state.h"
#include "search/cluster.h"
#include "search/strength.h"
#include "search/threads.h"

namespace {

// "protover" in the configuration file comes before the bitbase loader has started;
// its "feature done=1" then waits for the end of the start-up.
bool feature_done_owed = false;

// The path is checked before anything is copied, so a refused one leaves the earlier egbb_path in
// force. The return value tells which happened, but cmd_egbb_path and cmd_egtpath both go on
// either way.
bool copy_path(const char* path) {
    // Equality is refused as well, because strcpy also writes the closing zero: the longest path
    // that fits has sizeof egbb_path - 1 characters.
    if (std::strlen(path) >= sizeof egbb_path) {
        print_std("egbb_path too long!\n");
        return false;
    }
    std::strcpy(egbb_path, path);
    return true;
}

// One entry for each help topic. Adjacent literals join, as in "build" and "egbb_load_type", so a
// comma forgotten between two entries would merge them without an error. "cluster" is listed in
// the MPI build alone, while cluster_depth and message_poll_nodes have a text in both builds.
constexpr const char* help_lines[] = {
    ". -- Send a search status update while analyzing.",
    "? -- Move now.",
    "accepted -- Response to the feature command.",
    "analyze -- Enter analyze mode.",
    "bench -- bench [<depth>] searches the benchmark positions and prints the nodes and their speed.",
    "build <pgn> <book> <size> <half_plies> <color>\n\tBuild book from <pgn> file and save it to <book>.\n"
    "\tAllocate <size> book entries during build.\n\tConsider only the first <half_plies> moves.\n\n"
    "\t<color>=white/black postions.\n",
    "book <on/off> -- Turns book usage on/off.",
    "clear_hash -- Clear the hash tables.",
#ifdef VORLANE_MPI
    "cluster -- The cluster's processes, the others' nodes in the last search, dropped messages, table entries.",
    "cluster_depth -- Least depth (plies) of a table entry sent to the other processes.",
#else
    "cluster_depth -- cluster_depth <N> is read and ignored (a search in one process).",
#endif
    "computer -- Inform Vorlane that the opponent is also a computer chess engine.",
    "d -- Debugging command to print the current board.",
    "easy -- Turn off pondering.",
    "egbb_cache_size -- Set the egbb (endgame bitbase) cache size in megabytes.",
    "egbb_load_type -- Set the egbb load type:\n\t 0 = none\n\t 1 = all 3/4 men\n"
    "\t 2 = selective loading of 5 men (not implemented yet)\n\t 3 = all 5 men\n",
    "egbb_path -- Set the egbb path.",
    "egtpath -- egtpath <format> <path> {Set the egbb path, as xboard sends it.}",
    "eht -- Set evaluation hash table size in megabytes.",
    "elo -- elo <N> {The strength level (UCI_Elo) played while limit_strength is 1.}",
    "exclude <move>/all -- Leave the move (every move) out of the search of this position.",
    "exit -- Leave analysis mode.",
    "force -- Set the engine to play neither color ('force mode'). Stop clocks.",
    "go -- Leave force mode and set the engine to play the color that is on move.",
    "hard -- Turn on pondering (thinking on the opponent's time or permanent brain).",
    "help -- Produce this listing of supported commands.",
    "history -- Debugging command to print game history.",
    "ht -- Set hash table size in megabytes.",
    "include <move>/all -- Search the excluded move (every move) again.",
    "level -- level <MPS> <BASE> <INC> {Set time controls}.",
    "limit_strength -- limit_strength <0/1> {1: play at the strength level of elo, 0: full strength.}",
    "log -- 'log on' turns log on and 'log off' turns log off.",
    "merge <book1> <book2> <book> <w1> <w2> -- merge two books with weights <w1> and <w2> and save restult in book.",
#ifdef VORLANE_MPI
    "message_poll_nodes -- Nodes a thread searches between two looks at the other processes' messages.",
#else
    "message_poll_nodes -- message_poll_nodes <N> is read and ignored (a search in one process).",
#endif
    "mirror -- Debugging command to mirror the current board.",
    "moves -- Debugging command to print all possible moves for the current board.",
    "mt/cores <N>-- Set the number of parallel threads of execution.",
    "mt/cores auto -- Automatically detect number of threads",
    "MultiPV <N> -- Show the N best lines (1 to 256).",
    "name -- Tell vorlane who you are.",
    "new -- Reset the board to the standard chess starting position.",
    "nopost -- do not show thinking.",
    "option -- This xboard command is ignored.",
    "otim -- otim N {Set a clock that belongs to the opponent in centiseconds.}",
    "perft -- perft <depth> performs a move generation count to <depth>.",
    "pht -- Set pawn hash table size in megabytes.",
    "post -- Show thinking.",
    "protover -- protover <N> {Command sent immediately after the 'xboard' command.}",
    "pvstyle -- syle for pv output.",
    "quit -- The chess engine should immediately exit.",
    "random -- This GnuChess command is ignored.",
    "rejected -- Response to the feature command.",
    "remove -- The user asks to back up full move.",
    "resign <RESIGN_VALUE> -- Sets resign value.",
    "result -- Sets the game result.",
    "runeval -- runeval <epdfile> runs the evalution function on EPD file <epdfile>.",
    "runsearch -- runsearch <epdfile> runs the engine search on EPD file <epdfile>.",
    "score -- score runs the evaluation function on the current position.",
    "sd -- sd <DEPTH> {The engine should limit its thinking to <DEPTH> ply.}",
    "setboard -- setboard <FEN> is used to set up FEN position <FEN>.",
    "smp_depth -- smp_depth <DEPTH> {Threads split only nodes deeper than <DEPTH> ply.}",
    "st -- st <TIME> {Set time controls search time in seconds.}",
    "time -- time <N> {Set a clock that belongs to the engine in centiseconds.}",
    "undo -- The user asks to back up one half move.",
    "variant -- variant <normal/fischerandom> {The rules of the game until the next 'new'.}",
    "xboard -- Request xboard mode (the default).",
};

}  // namespace

// An index below 0 or past the end gives nullptr, so a caller can count up from 0 until it gets
// one, without knowing how many lines this build has.
const char* help_line(int i) { return i >= 0 && i < int(std::size(help_lines)) ? help_lines[i] : nullptr; }

// The version number is taken and dropped; left in place, it would be read as the next command.
// The features follow, and "feature done=1" closes them once the bitbases are there, either here
// or later through send_owed_feature_done. xboard holds back the game until it has seen that line.
CommandResult cmd_protover(CommandArgs& a) {
    a.take();
    print_std("feature name=1 myname=\"Vorlane_%s\"\n", engine_version);
    print_std("feature sigint=0 sigterm=0\n");
    print_std("feature setboard=1 draw=0 colors=0\n");
    print_std("feature variants=\"normal,fischerandom\"\n");
    print_std("feature smp=1 memory=0 egt=\"vorlane\"\n");
    print_std("feature option=\"log -check 0\"\n");
    print_std("feature option=\"clear_hash -button\"\n");
    print_std("feature option=\"resign -spin 800 100 30000\"\n");
    print_std("feature option=\"smp_depth -spin %d %d %d\"\n", smp_depth_default, smp_depth_min, smp_depth_max);
    print_std("feature option=\"cluster_depth -spin 1 8 16\"\n");
    print_std("feature option=\"message_poll_nodes -spin 200 10 20000\"\n");
    // The first number of a spin or check is the value shown to the user. Here, as for
    // limit_strength and elo, it is the current setting, so one changed before "protover" is
    // announced as it now stands.
    print_std("feature option=\"MultiPV -spin %d 1 %d\"\n", multi_pv, max_lines);
    print_std("feature option=\"limit_strength -check %d\"\n", int(strength_setting.limit));
    print_std("feature option=\"elo -spin %d %d %d\"\n", strength_setting.elo, min_strength_elo, max_strength_elo);
    print_std("feature exclude=1\n");
    // main starts the loader after read_ini, so a "protover" inside the configuration file gets
    // here too early to wait. The flag hands the closing line over to main.
    if (!bitbase_loader_started) {
        feature_done_owed = true;
        return command_go_on;
    }
    // The wait must come before the closing line; the other way round, the interface could start a
    // game while the bitbases are still loading.
    wait_for_bitbases();
    print_std("feature done=1\n");
    return command_go_on;
}

// main calls this after its own wait_for_bitbases. Without a "protover" in the configuration file
// nothing is owed and nothing is printed; clearing the flag keeps a second call silent.
void send_owed_feature_done() {
    if (!feature_done_owed) return;
    feature_done_owed = false;
    print_std("feature done=1\n");
}

// Takes no word, so it suits commands without an argument: a word after it is left for the
// interpreter.
CommandResult cmd_ignore(CommandArgs&) { return command_go_on; }

// For ignored commands with one argument, which has to be taken so that it is not run as a command
// itself.
CommandResult cmd_ignore_word(CommandArgs& a) {
    a.take();
    return command_go_on;
}

// Taken silently, as before they had an effect, clipped to the range announced.
CommandResult cmd_cluster_depth(CommandArgs& a) {
    cluster_depth = std::clamp(a.take_int(), cluster_depth_min, cluster_depth_max);
    return command_go_on;
}

// A number out of range is moved to the nearer limit, where limit_strength and elo refuse it and
// keep the old setting.
CommandResult cmd_message_poll_nodes(CommandArgs& a) {
    message_poll_nodes = std::clamp(a.take_int(), message_poll_min, message_poll_max);
    return command_go_on;
}

// From the GUI the name is the rest of the line (it may have blanks, and its words are
// never commands); in a text of many lines it is one word.
CommandResult cmd_name(CommandArgs& a) {
    if (!a.one_line) {
        print_std("Hello %s!\n", a.take());
        return command_go_on;
    }
    char name[max_line];
    int length = 0;
    for (const char* w; (w = a.take());) {
        int n = int(std::strlen(w));
        // The 2 leaves room for the blank before the word and the closing zero. If max_line were
        // 100 and 90 characters were stored, a word of 15 would be cut to 8: blank at 90, word at
        // 91 to 98, zero at 99.
        if (length + n + 2 > max_line) n = max_line - 2 - length;
        // Once the buffer is full, n is 0 or negative and must not reach memcpy as a size. The
        // loop still goes on, so that the rest of the line is taken and no word of the name is
        // left over as a command.
        if (n <= 0) continue;
        if (length) name[length++] = ' ';
        std::memcpy(name + length, w, n);
        length += n;
    }
    name[length] = 0;
    print_std("Hello %s!\n", name);
    return command_go_on;
}

CommandResult cmd_hard(CommandArgs&) {
    ponder_enabled = true;
    return command_go_on;
}

// Clears the flag and nothing else; a ponder search already running is not ended here.
CommandResult cmd_easy(CommandArgs&) {
    ponder_enabled = false;
    return command_go_on;
}

// Does not return. std::exit runs the handler main registered with atexit, which releases held
// output, so this line is seen even when "quit" stands in the configuration file.
CommandResult cmd_quit(CommandArgs&) {
    print_std("Bye Bye\n");
    std::exit(0);
}

CommandResult cmd_resign(CommandArgs& a) {
    resign_value = a.take_int();
    return command_go_on;
}

CommandResult cmd_smp_depth(CommandArgs& a) {
    set_split_depth(a.take_int());
    // Prints what split_depth returns, not the word given, so the answer shows the value in force.
    print_std("SMP_SPLIT_DEPTH = %d\n", split_depth());
    return command_go_on;
}

// n is the number, or for "auto" the processors online, clipped to 1..32.
CommandResult cmd_mt(CommandArgs& a) {
    const char* w = a.take();
    // sysconf gives -1 when it can't tell the number; the clipping below turns that, like "mt 0",
    // into one thread.
    long requested = std::strcmp(w, "auto") == 0 ? sysconf(_SC_NPROCESSORS_ONLN) : word_to_int(w);
    set_threads(int(std::clamp<long>(requested, 1, max_processors)));
    print_std("processors [%d]\n", thread_count());
    return command_go_on;
}

CommandResult cmd_egbb_path(CommandArgs& a) {
    copy_path(a.take());
    return command_go_on;
}

// The first word, the format, is dropped unread and the second is the path: "egtpath vorlane /tb"
// sets /tb.
CommandResult cmd_egtpath(CommandArgs& a) {
    a.take();
    copy_path(a.take());
    return command_go_on;
}

// Stores the number and starts no load. main starts the loader after read_ini, so a size, type or
// path from the configuration file is in place by then.
CommandResult cmd_egbb_cache_size(CommandArgs& a) {
    egbb_cache_size = a.take_int();
    return command_go_on;
}

CommandResult cmd_egbb_load_type(CommandArgs& a) {
    egbb_load_type = a.take_int();
    return command_go_on;
}

CommandResult cmd_log(CommandArgs& a) {
    const char* w = a.take();
    // "1" counts as well because the option is announced as a check box, which sends 0 or 1. Any
    // other word turns the log off. main looks at this flag after the configuration file and the
    // command line, and closes the log if it is off.
    log_on = std::strcmp(w, "on") == 0 || std::strcmp(w, "1") == 0;
    return command_go_on;
}

// "option limit_strength=N" arrives as these words (the "=" parts words).
CommandResult cmd_limit_strength(CommandArgs& a) {
    const char* w = a.take();
    int32_t on;
    // A refused word, such as "2", leaves the setting as it was, since read_number writes its
    // result only on success. The message shows at most 80 characters of the word.
    if (!read_number(w, 0, 1, &on)) print_std("Error (bad value): limit_strength %.80s\n", w);
    else strength_setting.limit = on;
    return command_go_on;
}

CommandResult cmd_elo(CommandArgs& a) {
    const char* w = a.take();
    int32_t elo;
    if (!read_number(w, min_strength_elo, max_strength_elo, &elo)) print_std("Error (bad value): elo %.80s\n", w);
    else strength_setting.elo = elo;
    return command_go_on;
}

CommandResult cmd_help(CommandArgs&) {
    // The text goes through "%s", so a percent sign in a help line would not be taken as a format.
    for (const char* line : help_lines) print_console("%s\n", line);
    return command_go_on;
}
