// UCI searches: go and its arguments, stop, ponderhit, the node and mate limits, and
// the bestmove line.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bitbase/bitbase.h"
#include "board/board.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "book/book.h"
#include "driver/game_search.h"
#include "driver/state.h"
#include "driver/uci_dialogue.h"
#include "hash/tt.h"
#include "search/find_best_move.h"
#include "search/searcher.h"
#include "search/stop.h"

namespace {

struct UciSearch {
    bool wait_for_stop = false;   // infinite or ponder: bestmove only after stop or ponderhit
    bool limited = false;         // a clock, movetime or depth: a ponder hit makes it a timed search
    bool pondering = false;       // go ponder, until ponderhit
};
UciSearch current;

// The arguments of one go line as given.
struct GoArgs {
    int64_t time[2] = {-1, -1};   // wtime, btime; -1: not given
    int64_t inc[2] = {0, 0};
    int64_t moves_to_go = 0;
    int64_t move_time = -1;
    int64_t depth = 0;
    int64_t nodes = 0;
    int64_t mate = 0;
    bool infinite = false;
    bool ponder = false;
    RootMoves search_moves;
};

// The next word when it is a whole decimal number (it is then read); otherwise the
// word stays for the next argument and the line gets one info string.
bool take_number(UciWords& w, const char* name, int64_t low, int64_t high, int64_t* out) {
    char* p = w.rest;
    while (*p == ' ' || *p == '\t' || *p == '\r') p++;
    char* end = p;
    if (*end == '-' || *end == '+') end++;
    const char* digits = end;
    while (*end >= '0' && *end <= '9') end++;
    if (end == digits || (*end && *end != ' ' && *end != '\t' && *end != '\r')) {
        info_string("go: %s needs a number", name);
        return false;
    }
    errno = 0;
    long long v = std::strtoll(p, nullptr, 10);
    const bool overflow = errno == ERANGE;
    w.rest = end;
    if (overflow || v < low || v > high) {
        const long long kept = v < low ? low : high;
        info_string("go: %s %.*s out of range, %lld used", name, int(end - p > 24 ? 24 : end - p), p, kept);
        v = kept;
    }
    *out = v;
    return true;
}

// searchmoves m1 m2 ...: the legal moves among the words up to the next argument.
void take_search_moves(UciWords& w, RootMoves& only) {
    only.count = 0;
    for (;;) {
        char* p = w.rest;
        UciWords peek{p};
        char* word = next_word(peek);
        if (!word) return;
        Move m = std::strlen(word) <= 5 ? coord_to_move(word) : 0;
        if (!m) {
            // Not a move: the next argument. The word was cut in place; join it again.
            if (peek.rest > word + std::strlen(word)) word[std::strlen(word)] = ' ';
            w.rest = word;
            return;
        }
        w.rest = peek.rest;
        if (complete_move(main_board, &m) && only.count < max_moves) only.moves[only.count++] = m;
        else info_string("searchmoves: illegal move %s", word);
    }
}

bool read_go(UciWords& w, GoArgs& g) {
    constexpr int64_t ms_max = INT32_MAX;
    for (const char* word; (word = next_word(w));) {
        if (!std::strcmp(word, "wtime")) take_number(w, word, 0, ms_max, &g.time[white]);
        else if (!std::strcmp(word, "btime")) take_number(w, word, 0, ms_max, &g.time[black]);
        else if (!std::strcmp(word, "winc")) take_number(w, word, 0, ms_max, &g.inc[white]);
        else if (!std::strcmp(word, "binc")) take_number(w, word, 0, ms_max, &g.inc[black]);
        else if (!std::strcmp(word, "movestogo")) take_number(w, word, 1, ms_max, &g.moves_to_go);
        else if (!std::strcmp(word, "movetime")) take_number(w, word, 1, ms_max, &g.move_time);
        else if (!std::strcmp(word, "depth")) take_number(w, word, 1, max_ply - 1, &g.depth);
        else if (!std::strcmp(word, "nodes")) take_number(w, word, 1, INT64_MAX, &g.nodes);
        else if (!std::strcmp(word, "mate")) take_number(w, word, 1, max_ply / 2, &g.mate);
        else if (!std::strcmp(word, "infinite")) g.infinite = true;
        else if (!std::strcmp(word, "ponder")) g.ponder = true;
        else if (!std::strcmp(word, "searchmoves")) take_search_moves(w, g.search_moves);
        else info_string("go: unknown argument %.40s", word);
    }
    return true;
}

// The clock settings from the arguments, for the side to move, and the request.
SearchRequest request_of(const GoArgs& g) {
    ClockSettings& tc = clock_settings;
    const int me = main_board.player, other = main_board.opponent;
    const bool clock = g.time[me] >= 0;
    tc.fixed_time = no_time_limit;
    tc.fixed_depth = no_depth_limit;
    tc.moves_to_go = 0;
    tc.depth_with_clock = false;
    tc.exact_depth = true;
    if (clock) {
        tc.time_left = int32_t(g.time[me]);
        tc.opp_time_left = int32_t(g.time[other] >= 0 ? g.time[other] : g.time[me]);
        tc.increment = int32_t(g.inc[me]);
        tc.moves_per_control = 0;
        tc.moves_to_go = int32_t(g.moves_to_go);
    }
    if (g.move_time > 0) tc.fixed_time = int32_t(g.move_time);
    tc.exact_time = g.move_time > 0;
    if (g.depth > 0) {
        tc.fixed_depth = int32_t(g.depth);
        tc.depth_with_clock = clock;
    }
    current.limited = clock || g.move_time > 0 || g.depth > 0;
    current.wait_for_stop = g.infinite || g.ponder;
    current.pondering = g.ponder;
    const SearchMode mode = g.ponder ? mode_ponder : g.infinite || !current.limited ? mode_infinite : mode_think;
    SearchRequest r = game_request(main_board, mode);
    r.node_limit = g.nodes;
    r.mate_limit = int32_t(g.mate);
    r.root_moves = g.search_moves;
    r.use_book = r.use_book && g.search_moves.count == 0 && !uci_analyse_mode();
    return r;
}

// The reply to expect after the best move: the principal variation's second move, else
// the table's move there, else a book move there. 0 when none is known (or legal).
Move ponder_reply(const SearchResult& r, uint64_t key) {
    const Move best = r.move;
    if (main_board.hash_key != key) return 0;
    char text[8];
    uci_move_text(best, text);
    Move m = coord_to_move(text);
    if (!complete_move(main_board, &m)) return 0;
    Move candidates[3] = {r.ponder_move, 0, 0};
    do_move(main_board, m);
    TtResult hit{};
    tt_probe(main_board.player, main_board.hash_key, 0, 0, -infinity_score, infinity_score, &hit);
    candidates[1] = hit.move;
    if (book_in_window(main_board)) {
        // The book looks among the node's moves: the replies, legal or not (checked below).
        main_board.current_node->count = 0;
        gen_captures(main_board);
        gen_quiets(main_board);
        candidates[2] = get_book_move(main_board);
    }
    Move reply = 0;
    for (Move c : candidates) {
        if (!c) continue;
        uci_move_text(c, text);
        reply = coord_to_move(text);
        if (complete_move(main_board, &reply)) break;
        reply = 0;
    }
    undo_move(main_board);
    return reply;
}

void print_bestmove(const SearchResult& r, uint64_t key) {
    const Move best = r.move;
    if (!best) {
        print_reserved("bestmove 0000\n");
        return;
    }
    char text[8], reply_text[8];
    uci_move_text(best, text);
    const Move reply = ponder_reply(r, key);
    if (!reply) {
        print_reserved("bestmove %s\n", text);
        return;
    }
    uci_move_text(reply, reply_text);
    print_reserved("bestmove %s ponder %s\n", text, reply_text);
}

}  // namespace

void uci_go(UciWords& w) {
    if (uci_position_refused()) {
        info_string("no position: the last position command was refused");
        print_reserved("bestmove 0000\n");
        return;
    }
    GoArgs g;
    read_go(w, g);
    finish_bitbase_load();
    const SearchRequest r = request_of(g);
    const uint64_t key = main_board.hash_key;
    copy_board(*main_searcher, main_board);
    const int64_t rejected = egbb_rejected.load();
    const SearchResult result = run_search(r);
    if (egbb_rejected.load() > rejected)
        info_string("bitbase library: %lld answers ignored (off the scale, or mated with a move left)",
                    (long long)(egbb_rejected.load() - rejected));
    while (current.wait_for_stop)
        if (!run_next_line()) break;
    current.wait_for_stop = false;
    current.pondering = false;
    print_bestmove(result, key);
    if (quit_after_search) std::exit(0);
}

void uci_stop() {
    current.wait_for_stop = false;
    if (search_is_running()) request_stop();
}

// The ponder search becomes the search for the move: timed from now on, the time it
// has searched already counting half, as after an XBoard ponder hit.
void uci_ponderhit() {
    if (!current.pondering) {
        info_string("ponderhit without a ponder search");
        return;
    }
    current.pondering = false;
    current.wait_for_stop = false;
    ponder_hit(current.limited ? &clock_settings : nullptr);
}

bool uci_waiting() { return current.wait_for_stop; }

void uci_quit_search() {
    current.wait_for_stop = false;
    request_stop();
}
