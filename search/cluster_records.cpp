// The cluster's message records: made by process 0, checked by whoever receives them.
#include "search/cluster_records.h"

#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/legal.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "search/request.h"
#include "search/searcher.h"

namespace {

// A message is accepted in two stages: check_message tests header, size and direction, and
// set_up_request later tests the contents of a search. make_search_request flattens a request and
// its position by rewinding a copy of the board and listing the undone moves; set_up_request
// replays them. make_search_request and legal_line share one scratch Searcher, initialised on
// first use and overwritten by each, so they must not run at the same time.
size_t fixed_size(uint32_t kind) {
    switch (kind) {
        case msg_settings: return sizeof(ClusterSettings);
        case msg_search: return sizeof(ClusterSearch);
        case msg_stop:
        case msg_clear:
        case msg_quit: return sizeof(ClusterHeader);
        case msg_report: return sizeof(ClusterReport);
        // An unknown kind never matches, because check_message has already required at least a
        // header's worth of bytes.
        default: return 0;
    }
}

Searcher scratch;
bool scratch_ready = false;

}  // namespace

uint32_t check_message(const void* bytes, size_t size, int source, int me) {
    if (size < sizeof(ClusterHeader)) return 0;
    ClusterHeader h;
    std::memcpy(&h, bytes, sizeof h);
    if (h.magic != cluster_magic) return 0;
    if (h.kind == msg_entries) {
        // The count is bounded before it sizes anything. With a 16-byte header and 24-byte
        // entries, a count of 2 needs exactly 64 bytes.
        if (h.count > uint32_t(cluster_batch) || size != entries_size(h.count)) return 0;
        return source != me ? uint32_t(msg_entries) : 0u;
    }
    if (size != fixed_size(h.kind) || (h.kind != msg_report && h.count != 0)) return 0;
    // Requests come only from process 0, reports only go to it.
    if (h.kind == msg_report) return me == 0 && source != 0 ? uint32_t(msg_report) : 0u;
    return me != 0 && source == 0 ? h.kind : 0u;
}

void make_search_request(ClusterSearch& m, const Searcher& s, const SearchRequest& q, uint32_t search_id) {
    // Clears the move slots beyond the counts too, so no leftover memory travels with the record.
    std::memset(&m, 0, sizeof m);
    m.h = {cluster_magic, msg_search, search_id, 0};
    m.mode = q.mode;
    m.use_bitbases = q.use_bitbases ? 1 : 0;
    m.node_limit = q.node_limit;
    m.mate_limit = q.mate_limit;
    const ClockSettings& c = q.clock;
    m.moves_per_control = c.moves_per_control;
    m.increment = c.increment;
    m.time_left = c.time_left;
    m.opp_time_left = c.opp_time_left;
    m.fixed_time = c.fixed_time;
    m.fixed_depth = c.fixed_depth;
    m.moves_to_go = c.moves_to_go;
    m.clock_reserve = c.clock_reserve;
    m.depth_with_clock = c.depth_with_clock ? 1 : 0;
    if (!scratch_ready) {
        init_searcher(scratch);
        scratch_ready = true;
    }
    copy_board(scratch, s);
    // The fifty count can exceed the moves held in history, so the smaller one wins: fifty 30 with
    // hply 12 goes back 12. Fifty 140 with hply 200 is then capped at 128.
    int back = s.fifty < s.hply ? s.fifty : s.hply;
    if (back > cluster_history_moves) back = cluster_history_moves;
    for (int i = 0; i < back; i++) undo_move(scratch);
    get_fen(scratch, m.fen);
    m.move_count = back;
    // Oldest first, ready for replay: with hply 40 and back 5, this reads history 35 to 39.
    for (int i = 0; i < back; i++) m.moves[i] = s.history[s.hply - back + i].move;
    const int n = q.root_moves.count < max_moves ? q.root_moves.count : max_moves;
    m.root_move_count = n;
    for (int i = 0; i < n; i++) m.root_moves[i] = q.root_moves.moves[i];
    const int x = q.excluded.count < max_moves ? q.excluded.count : max_moves;
    m.excluded_count = x;
    for (int i = 0; i < x; i++) m.excluded[i] = q.excluded.moves[i];
    m.lines = q.lines;
}

bool legal_line(const ClusterSearch& m, Move* move, Move* reply) {
    if (!scratch_ready) {
        init_searcher(scratch);
        scratch_ready = true;
    }
    SearchRequest q;
    if (!set_up_request(scratch, q, m)) return false;
    const Move first = legal_move_word(scratch, *move);
    if (!first) return false;
    push_move(scratch, first);
    // The reply is judged with the first move on the board. An illegal one becomes 0 without
    // failing the line.
    const Move second = *reply ? legal_move_word(scratch, *reply) : 0;
    pop_move(scratch);
    *move = first;
    *reply = second;
    return true;
}

// The range checks come before the board is touched, and q is assigned only once every move has
// proved legal, so a failure leaves q as it was.
bool set_up_request(Searcher& s, SearchRequest& q, const ClusterSearch& m) {
    if (std::memchr(m.fen, 0, sizeof m.fen) == nullptr) return false;
    if (m.move_count < 0 || m.move_count > cluster_history_moves) return false;
    if (m.root_move_count < 0 || m.root_move_count > max_moves) return false;
    if (m.excluded_count < 0 || m.excluded_count > max_moves || m.lines < 1 || m.lines > max_lines) return false;
    if (m.mode < mode_think || m.mode > mode_infinite) return false;
    // One test for both flags: 1 and 2 combine to 3, whose higher bit rejects the message.
    if ((m.use_bitbases | m.depth_with_clock) & ~1) return false;
    if (m.fixed_depth < 1 || m.fixed_depth > no_depth_limit || m.node_limit < 0 || m.mate_limit < 0) return false;
    if (!fen_is_valid(m.fen) || !set_fen(s, m.fen)) return false;
    for (int i = 0; i < m.move_count; i++) {
        // Each move is checked in the position its predecessors produced, so the order matters.
        const Move legal = legal_move_word(s, m.moves[i]);
        if (legal == 0) return false;
        do_move(s, legal);
    }
    q = SearchRequest{};
    q.mode = SearchMode(m.mode);
    q.use_bitbases = m.use_bitbases != 0;
    q.node_limit = m.node_limit;
    q.mate_limit = m.mate_limit;
    ClockSettings& c = q.clock;
    c.moves_per_control = m.moves_per_control;
    c.increment = m.increment;
    c.time_left = m.time_left;
    c.opp_time_left = m.opp_time_left;
    c.fixed_time = m.fixed_time;
    c.fixed_depth = m.fixed_depth;
    c.moves_to_go = m.moves_to_go;
    c.clock_reserve = m.clock_reserve;
    c.depth_with_clock = m.depth_with_clock != 0;
    q.root_moves.count = m.root_move_count;
    for (int i = 0; i < m.root_move_count; i++) q.root_moves.moves[i] = m.root_moves[i];
    q.excluded.count = m.excluded_count;
    for (int i = 0; i < m.excluded_count; i++) q.excluded.moves[i] = m.excluded[i];
    q.lines = m.lines;
    q.use_book = false;
    q.output = output_quiet;
    return true;
}
