// The excluded root moves of the game position, and the commands that change them and
// the number of lines: exclude, include, MultiPV.
#include "driver/exclusions.h"

#include <cstring>

#include "base/io.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/game.h"
#include "driver/number_word.h"
#include "driver/state.h"
#include "search/find_best_move.h"

namespace {

struct Exclusions {
    RootMoves moves;      // the generator's move words
    uint64_t key = 0;     // the position they were made in
    int32_t hply = -1;
};
Exclusions excluded;

int find_excluded(Move m) {
    for (int i = 0; i < excluded.moves.count; i++)
        if (same_move(excluded.moves.moves[i], m)) return i;
    return -1;
}

bool made_here(const Board& b) { return excluded.key == b.hash_key && excluded.hply == b.hply; }

// The set is the game position's from now on; one left from another position is dropped.
void own_position() {
    if (made_here(main_board)) return;
    excluded.moves.count = 0;
    excluded.key = main_board.hash_key;
    excluded.hply = main_board.hply;
}

// Every legal move goes out; complete_move, the interface's own legality test, keeps
// the move making out of this file.
void exclude_every_move() {
    Searcher& b = main_board;
    SearchNode& node = *b.current_node;
    node.count = 0;
    gen_all(b);
    RootMoves generated;
    generated.count = node.count < max_moves ? node.count : max_moves;
    for (int i = 0; i < generated.count; i++) generated.moves[i] = node.moves[i];
    RootMoves& out = excluded.moves;
    out.count = 0;
    for (int i = 0; i < generated.count; i++) {
        Move m = generated.moves[i];
        if (complete_move(b, &m)) out.moves[out.count++] = m;
    }
}

// After a change of the set: a running analysis starts again on it, and an analysis
// that had ended (every move excluded) starts once there are moves again.
CommandResult after_change() {
    if (!analysis_mode) return command_go_on;
    if (search_is_running()) return game_search.infinite && !game_search.pondering ? command_stop : command_go_on;
    if (game_result != game_running) return command_go_on;
    return analyse();
}

// "exclude"/"include" of one move or "all"; exclude: whether the move goes out.
CommandResult change_set(const char* name, const char* word, bool exclude) {
    own_position();
    if (std::strcmp(word, "all") == 0) {
        const int before = excluded.moves.count;
        if (exclude) exclude_every_move();
        else excluded.moves.count = 0;
        return excluded.moves.count == before ? command_go_on : after_change();
    }
    Move m = std::strlen(word) <= 5 ? coord_to_move(word) : 0;
    if (!m || !complete_move(main_board, &m)) {
        print_std("Error (illegal move): %s %.40s\n", name, word);
        return command_go_on;
    }
    const int at = find_excluded(m);
    if (exclude == (at >= 0)) return command_go_on;   // nothing changes
    RootMoves& set = excluded.moves;
    if (exclude) set.moves[set.count++] = m;
    else set.moves[at] = set.moves[--set.count];
    return after_change();
}

}  // namespace

void reset_exclusions() {
    excluded.moves.count = 0;
    excluded.hply = -1;
}

const RootMoves* exclusions_for(const Board& root) {
    return excluded.moves.count > 0 && made_here(root) ? &excluded.moves : nullptr;
}

CommandResult cmd_exclude(CommandArgs& a) { return change_set("exclude", a.take(), true); }

CommandResult cmd_include(CommandArgs& a) { return change_set("include", a.take(), false); }

// MultiPV N (XBoard's option MultiPV=N): a whole number from 1 to max_lines; a change
// restarts a running analysis, which then shows as many lines.
CommandResult cmd_multipv(CommandArgs& a) {
    const char* word = a.take();
    int32_t n;
    if (!read_number(word, 1, max_lines, &n)) {
        print_std("Error (bad value): MultiPV %.40s\n", word);
        return command_go_on;
    }
    if (n == multi_pv) return command_go_on;
    multi_pv = n;
    return analysis_mode && search_is_running() && game_search.infinite && !game_search.pondering ? command_stop
                                                                                                  : command_go_on;
}
