// The cluster's message records: made by process 0, checked by whoever receives them.
#include "search/cluster_records.h"

#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "search/searcher.h"

namespace {

size_t fixed_size(uint32_t kind) {
    switch (kind) {
        case msg_settings: return sizeof(ClusterSettings);
        case msg_search: return sizeof(ClusterSearch);
        case msg_stop:
        case msg_clear:
        case msg_quit: return sizeof(ClusterHeader);
        case msg_report: return sizeof(ClusterReport);
        default: return 0;
    }
}

// The generator's own move word for m when m is legal in s, else 0.
Move legal_move(Searcher& s, Move m) {
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    for (int i = 0; i < node.count; i++) {
        const Move g = node.moves[i];
        if (move_from(g) != move_from(m) || move_to(g) != move_to(m) || move_promotion(g) != move_promotion(m))
            continue;
        do_move(s, g);
        const bool safe = !attacked(s, s.player, king_square(s, s.opponent));
        undo_move(s);
        return safe ? g : 0;
    }
    return 0;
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
        if (h.count > uint32_t(cluster_batch) || size != entries_size(h.count)) return 0;
        return source != me ? uint32_t(msg_entries) : 0u;
    }
    if (size != fixed_size(h.kind) || (h.kind != msg_report && h.count != 0)) return 0;
    // Requests come only from process 0, reports only go to it.
    if (h.kind == msg_report) return me == 0 && source != 0 ? uint32_t(msg_report) : 0u;
    return me != 0 && source == 0 ? h.kind : 0u;
}

void make_search_request(ClusterSearch& r, const Searcher& s, uint32_t search_id, int depth_limit,
                         const Move* filter, int filter_count) {
    std::memset(&r, 0, sizeof r);
    r.h = {cluster_magic, msg_search, search_id, 0};
    r.depth_limit = depth_limit;
    if (!scratch_ready) {
        init_searcher(scratch);
        scratch_ready = true;
    }
    copy_board(scratch, s);
    int back = s.fifty < s.hply ? s.fifty : s.hply;
    if (back > cluster_history_moves) back = cluster_history_moves;
    for (int i = 0; i < back; i++) undo_move(scratch);
    get_fen(scratch, r.fen);
    r.move_count = back;
    for (int i = 0; i < back; i++) r.moves[i] = s.history[s.hply - back + i].move;
    if (filter_count > max_moves) filter_count = max_moves;
    r.filter_count = filter_count;
    for (int i = 0; i < filter_count; i++) r.filter[i] = filter[i];
}

bool set_up_request(Searcher& s, const ClusterSearch& r) {
    if (std::memchr(r.fen, 0, sizeof r.fen) == nullptr) return false;
    if (r.move_count < 0 || r.move_count > cluster_history_moves) return false;
    if (r.filter_count < 0 || r.filter_count > max_moves) return false;
    if (r.depth_limit < 1 || r.depth_limit > 64) return false;
    if (!fen_is_valid(r.fen) || !set_fen(s, r.fen)) return false;
    for (int i = 0; i < r.move_count; i++) {
        const Move m = legal_move(s, r.moves[i]);
        if (m == 0) return false;
        do_move(s, m);
    }
    return true;
}
