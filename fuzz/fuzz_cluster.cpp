// Cluster messages: any bytes as a message from any process to any process. A message the
// checks accept as a search request is set up on a board (refused or legal, never a
// crash); accepted table entries go through the import's checks into the table.
#include <cstring>

#include "board/board.h"
#include "hash/tt.h"
#include "hash/tt_share.h"
#include "search/cluster_records.h"
#include "search/request.h"
#include "engine_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > cluster_max_message + 1) return 0;
    // The first byte picks sender and receiver; the rest is the message.
    const int source = data[0] & 3, me = (data[0] >> 2) & 3;
    alignas(8) static unsigned char bytes[cluster_max_message];
    const size_t length = size - 1;
    std::memcpy(bytes, data + 1, length);
    const uint32_t kind = check_message(bytes, length, source, me);
    if (kind == msg_search) {
        static ClusterSearch r;
        std::memcpy(&r, bytes, sizeof r);
        Searcher& s = fuzz::own_board(0);
        SearchRequest q;
        if (set_up_request(s, q, r)) {
            char fen[128];
            get_fen(s, fen);
            fuzz::check(fen_is_valid(fen), "a request set up a position its own FEN does not describe");
        }
    } else if (kind == msg_entries) {
        static ClusterEntries b;
        std::memcpy(&b, bytes, length);
        fuzz::check(b.h.count <= uint32_t(cluster_batch), "an entry count beyond the batch passed");
        for (uint32_t i = 0; i < b.h.count; i++) tt_import(int(b.e[i].side & 3), b.e[i].key, b.e[i].data);
    }
    return 0;
}
