// Board commands: d, mirror, history, moves, perft.
#include <ctime>

#include "board/movegen.h"
#include "board/notation.h"
#include "driver/commands.h"
#include "driver/console.h"
#include "driver/state.h"
#include "search/perft.h"
#include "search/searcher.h"

// Handlers that work directly on main_board, printing it, mirroring it in place or counting from
// it, and return command_go_on so that the interpreter carries on with the next word.
CommandResult cmd_d(CommandArgs&) {
    print_board(main_board);
    return command_go_on;
}

CommandResult cmd_mirror(CommandArgs&) {
    mirror_board(main_board);
    return command_go_on;
}

CommandResult cmd_history(CommandArgs&) {
    print_history(main_board);
    return command_go_on;
}

CommandResult cmd_moves(CommandArgs&) {
    print_moves(main_board);
    return command_go_on;
}

CommandResult cmd_perft(CommandArgs& a) {
    int depth = a.take_int();
    // std::clock counts processor time used by the process, not elapsed time, so the seconds
    // printed can differ from a wall clock.
    std::clock_t start = std::clock();
    long long leaves = perft(main_board, depth);
    std::clock_t end = std::clock();
    print_std("\nnodes %lld\n", leaves);
    print_std("time %.2f sec\n", double(end - start) / CLOCKS_PER_SEC);
    return command_go_on;
}
