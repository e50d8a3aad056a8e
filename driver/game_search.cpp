// The searches the dialogues start: requests from the driver's settings and the marks a
// result leaves on the game.
#include "driver/game_search.h"

#include "board/board.h"
#include "driver/exclusions.h"
#include "driver/input_poll.h"
#include "driver/thinking.h"
#include "driver/state.h"
#include "driver/uci.h"
#include "search/find_best_move.h"
#include "search/searcher.h"

namespace {

// The book is asked up to this many plies after the last set-up or book move.
constexpr int book_window_plies = 6;

}  // namespace

SearchHooks driver_hooks() {
    SearchHooks h;
    h.check_input = check_input;
    h.print_thinking = print_thinking;
    h.print_progress = print_progress;
    return h;
}

bool book_in_window(const Board& root) { return book_use() && root.hply <= last_book_ply + book_window_plies; }

SearchRequest game_request(const Board& root, SearchMode mode) {
    SearchRequest r;
    r.mode = mode;
    r.clock = clock_settings;
    r.use_book = book_in_window(root);
    r.output = pv_style == 1 ? output_quiet : output_thinking;
    r.double_time = setup_flag != 0;
    r.poll_often = uci_mode;
    r.hooks = driver_hooks();
    r.lines = multi_pv;
    if (const RootMoves* excluded = exclusions_for(root)) {
        r.excluded = *excluded;
        r.use_book = false;   // the moves left are the interface's to choose
    }
    if (strength_setting.limit) r.strength_elo = strength_setting.elo;
    r.strength_seed = strength_setting.seed;
    return r;
}

SearchResult run_search(const SearchRequest& r) {
    const SearchResult result = find_best_move(*main_searcher, r);
    if (result.kind == result_book_move) book_window_from(*main_searcher);
    if (result.kind == result_searched) setup_searched();
    return result;
}
