// The cluster's messages as records (every build): the checks of a received message, the
// search request's position and history, and table entries from another process.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "hash/tt.h"
#include "hash/tt_share.h"
#include "search/cluster_records.h"
#include "search/request.h"
#include "test_support.h"

namespace {

std::vector<unsigned char> message(uint32_t magic, uint32_t kind, uint32_t count, size_t size) {
    std::vector<unsigned char> bytes(size < sizeof(ClusterHeader) ? sizeof(ClusterHeader) : size, 0);
    ClusterHeader h{magic, kind, 7, count};
    std::memcpy(bytes.data(), &h, sizeof h);
    bytes.resize(size);
    return bytes;
}

TEST(ClusterRecords, ReceivedMessagesAreCheckedByKindSizeAndDirection) {
    struct Case {
        uint32_t magic, kind, count;
        size_t size;
        int source, me;
        uint32_t expected;
    } cases[] = {
        {cluster_magic, msg_search, 0, sizeof(ClusterSearch), 0, 1, msg_search},
        {cluster_magic, msg_search, 0, sizeof(ClusterSearch) - 1, 0, 1, 0},      // cut short
        {cluster_magic, msg_search, 0, sizeof(ClusterSearch) + 8, 0, 1, 0},      // too long
        {cluster_magic, msg_search, 0, sizeof(ClusterSearch), 1, 2, 0},          // not from process 0
        {cluster_magic, msg_search, 0, sizeof(ClusterSearch), 1, 0, 0},          // to process 0
        {cluster_magic + 1, msg_search, 0, sizeof(ClusterSearch), 0, 1, 0},      // not ours
        {cluster_magic, msg_settings, 0, sizeof(ClusterSettings), 0, 2, msg_settings},
        {cluster_magic, msg_stop, 0, sizeof(ClusterHeader), 0, 1, msg_stop},
        {cluster_magic, msg_stop, 3, sizeof(ClusterHeader), 0, 1, 0},            // a count on a stop
        {cluster_magic, msg_quit, 0, sizeof(ClusterHeader), 0, 1, msg_quit},
        {cluster_magic, msg_clear, 0, sizeof(ClusterHeader), 0, 1, msg_clear},
        {cluster_magic, msg_report, 0, sizeof(ClusterReport), 1, 0, msg_report},
        {cluster_magic, msg_report, 0, sizeof(ClusterReport), 0, 1, 0},          // reports go to 0 only
        {cluster_magic, msg_entries, 3, entries_size(3), 1, 0, msg_entries},
        {cluster_magic, msg_entries, 0, entries_size(0), 2, 1, msg_entries},
        {cluster_magic, msg_entries, 3, entries_size(2), 1, 0, 0},               // count and size differ
        {cluster_magic, msg_entries, cluster_batch + 1, entries_size(cluster_batch + 1), 1, 0, 0},
        {cluster_magic, msg_entries, 1, entries_size(1), 1, 1, 0},               // from itself
        {cluster_magic, 99, 0, sizeof(ClusterHeader), 0, 1, 0},                  // unknown kind
        {cluster_magic, msg_stop, 0, sizeof(ClusterHeader) - 1, 0, 1, 0},        // shorter than a header
        {cluster_magic, msg_stop, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size << " from " << c.source);
        const std::vector<unsigned char> bytes = message(c.magic, c.kind, c.count, c.size);
        EXPECT_EQ(check_message(bytes.data(), c.size, c.source, c.me), c.expected);
    }
}

// The request carries the search request's fields and the position from its last
// irreversible move, so the other process sees the same key, clocks and repetitions.
TEST(ClusterRecords, SearchRequestRebuildsThePositionAndItsHistory) {
    struct Case {
        const char* fen;
        const char* moves;
        int depth;
    } cases[] = {
        {start_position, "", 9},
        {start_position, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6", 64},        // repetitions in the history
        {start_position, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", 12},   // castling after a pawn move
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 60", "a7a8q e8d7", 5},          // a promotion
    };
    static Searcher target;
    static bool ready = false;
    if (!ready) {
        init_searcher(target);
        ready = true;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        Searcher& s = board_at(c.fen);
        play_moves(s, c.moves);
        SearchRequest q;
        q.mode = mode_ponder;
        q.clock.fixed_depth = c.depth;
        q.clock.time_left = 1234;
        q.clock.depth_with_clock = true;
        q.node_limit = 99999;
        q.mate_limit = 3;
        q.use_book = true;
        q.use_bitbases = false;
        q.root_moves.count = 2;
        q.root_moves.moves[0] = legal_moves(s)[0];
        q.root_moves.moves[1] = legal_moves(s)[1];
        q.excluded.count = 1;
        q.excluded.moves[0] = legal_moves(s)[2];
        q.lines = 3;
        ClusterSearch m;
        make_search_request(m, s, q, 5);
        EXPECT_EQ(check_message(&m, sizeof m, 0, 1), uint32_t(msg_search));
        SearchRequest got;
        ASSERT_TRUE(set_up_request(target, got, m));
        EXPECT_EQ(fen_of(target), fen_of(s));
        EXPECT_EQ(target.hash_key, s.hash_key);
        EXPECT_EQ(target.fifty, s.fifty);
        EXPECT_EQ(is_draw(target), is_draw(s));
        EXPECT_EQ(m.move_count, s.fifty < s.hply ? s.fifty : s.hply);
        EXPECT_EQ(got.mode, mode_ponder);
        EXPECT_EQ(got.clock.fixed_depth, c.depth);
        EXPECT_EQ(got.clock.time_left, 1234);
        EXPECT_TRUE(got.clock.depth_with_clock);
        EXPECT_EQ(got.node_limit, 99999);
        EXPECT_EQ(got.mate_limit, 3);
        EXPECT_FALSE(got.use_bitbases);
        EXPECT_FALSE(got.use_book);   // the other processes have no book
        EXPECT_EQ(got.hooks.check_input, nullptr);
        EXPECT_EQ(got.hooks.print_thinking, nullptr);
        ASSERT_EQ(got.root_moves.count, 2);
        EXPECT_EQ(got.root_moves.moves[1], q.root_moves.moves[1]);
        ASSERT_EQ(got.excluded.count, 1);
        EXPECT_EQ(got.excluded.moves[0], q.excluded.moves[0]);
        EXPECT_EQ(got.lines, 3);
    }
}

TEST(ClusterRecords, BadSearchRequestsAreRefused) {
    Searcher& s = board_at(start_position);
    play_moves(s, "g1f3 g8f6");
    ClusterSearch good;
    SearchRequest q;
    make_search_request(good, s, q, 1);
    static Searcher target;
    init_searcher(target);
    SearchRequest got;
    ASSERT_TRUE(set_up_request(target, got, good));
    const std::vector<void (*)(ClusterSearch&)> faults = {
        [](ClusterSearch& r) { r.moves[1] = make_move(0x06, 0x25, white_knight); },   // not Black's move
        [](ClusterSearch& r) { r.moves[0] = 0; },
        [](ClusterSearch& r) { std::memset(r.fen, 'x', sizeof r.fen); },             // no end
        [](ClusterSearch& r) { std::strcpy(r.fen, "8/8/8/8/8/8/8/8 w - - 0 1"); },     // no kings
        [](ClusterSearch& r) { r.move_count = cluster_history_moves + 1; },
        [](ClusterSearch& r) { r.move_count = -1; },
        [](ClusterSearch& r) { r.root_move_count = max_moves + 1; },
        [](ClusterSearch& r) { r.fixed_depth = 0; },
        [](ClusterSearch& r) { r.fixed_depth = 65; },
        [](ClusterSearch& r) { r.mode = 7; },
        [](ClusterSearch& r) { r.use_bitbases = 2; },
        [](ClusterSearch& r) { r.depth_with_clock = -1; },
        [](ClusterSearch& r) { r.node_limit = -5; },
        [](ClusterSearch& r) { r.excluded_count = max_moves + 1; },
        [](ClusterSearch& r) { r.lines = 0; },
    };
    for (size_t i = 0; i < faults.size(); i++) {
        SCOPED_TRACE(i);
        ClusterSearch bad = good;
        faults[i](bad);
        EXPECT_FALSE(set_up_request(target, got, bad));
    }
}

// Another process's line is checked in the request's root position before its move is
// played: the move must be legal there, the ponder move a legal reply (else it is dropped).
TEST(ClusterRecords, AnotherProcessLineIsCheckedInTheRootPosition) {
    Searcher& s = board_at("4k3/P7/8/8/8/8/8/R3K3 w Q - 0 60");
    play_moves(s, "e1f1 e8d7");
    ClusterSearch m;
    SearchRequest q;
    make_search_request(m, s, q, 3);
    struct Case {
        const char* move;
        const char* reply;
        bool legal;
        const char* reply_kept;   // "" when dropped
    } cases[] = {
        {"a7a8q", "d7c7", true, "d7c7"},
        {"a7a8n", "d7e6", true, "d7e6"},      // an under-promotion, its own word
        {"a7a8q", "d7d8", true, ""},          // into the new queen's file: not a reply
        {"a7a8q", "e2e4", true, ""},          // no such man
        {"e1c1", "d7c7", false, ""},          // the king has moved: no castling here
        {"a1a8", "d7c7", false, ""},          // through its own pawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.move) + " " + c.reply);
        Move move = coord_to_move(c.move), reply = coord_to_move(c.reply);
        ASSERT_EQ(legal_line(m, &move, &reply), c.legal);
        if (!c.legal) continue;
        Searcher& root = board_at("4k3/P7/8/8/8/8/8/R3K3 w Q - 0 60");
        play_moves(root, "e1f1 e8d7");
        EXPECT_EQ(move, legal_move(root, c.move));
        if (*c.reply_kept == 0) {
            EXPECT_EQ(reply, 0u);
        } else {
            play_moves(root, c.move);
            EXPECT_EQ(reply, legal_move(root, c.reply_kept));
        }
    }
}

// Entries of another process: stored at this process's age when sound and deeper than
// what the table holds; anything a local store could not have written is dropped.
TEST(ClusterRecords, ImportedEntriesAreCheckedAndKeepDeeperOnes) {
    ASSERT_TRUE(set_tt_size(256));
    set_tt_age(3);
    constexpr uint64_t key = 0x0123456789abcdefull;
    constexpr Move move = make_move(0x14, 0x34, white_pawn);
    auto data = [](Move m, int score, int depth, int bound_bits) {
        return uint64_t(m) | uint64_t(uint16_t(int16_t(score))) << 32 | uint64_t(uint8_t(depth)) << 48 |
               uint64_t(uint8_t(bound_bits | (17 << 3))) << 56;
    };
    // bound bits: exact 0, upper 1, lower 2, move_only 3
    EXPECT_FALSE(tt_import(white, key, data(move, 10, 9, 3)));          // move-only
    EXPECT_FALSE(tt_import(white, key, data(move, 10, 0, 0)));          // no depth
    EXPECT_FALSE(tt_import(white, key, data(move, 31000, 9, 0)));       // beyond any score
    EXPECT_FALSE(tt_import(white, key, data(0x00000088u | 0x3400u, 10, 9, 0)));   // off the board
    EXPECT_FALSE(tt_import(2, key, data(move, 10, 9, 0)));              // no such side
    TtResult t;
    EXPECT_EQ(tt_probe(white, key, 1, 0, -50, 50, &t), no_entry);

    EXPECT_TRUE(tt_import(white, key, data(move, 25, 9, 0)));
    ASSERT_EQ(tt_probe(white, key, 9, 0, -50, 50, &t), exact);
    EXPECT_EQ(t.move, move);
    EXPECT_EQ(t.score, 25);
    EXPECT_EQ(t.depth, 9);
    EXPECT_EQ(tt_probe(black, key, 1, 0, -50, 50, &t), no_entry);
    // As deep or shallower: ours is kept; deeper: replaced.
    EXPECT_FALSE(tt_import(white, key, data(move, -5, 9, 1)));
    EXPECT_FALSE(tt_import(white, key, data(move, -5, 4, 1)));
    EXPECT_TRUE(tt_import(white, key, data(move, 70, 12, 2)));
    EXPECT_EQ(tt_probe(white, key, 12, 0, -50, 50, &t), lower);
    EXPECT_EQ(t.score, 70);
}

// The outgoing ring: what was offered comes out once, the newest when it overflowed.
TEST(ClusterRecords, OfferedEntriesAreTakenOnce) {
    tt_share_reset();
    int sides[8];
    uint64_t keys[8], datas[8];
    EXPECT_EQ(tt_share_take(sides, keys, datas, 8), 0);
    tt_share_offer(black, 11, 22);
    tt_share_offer(white, 33, 44);
    ASSERT_EQ(tt_share_take(sides, keys, datas, 8), 2);
    EXPECT_EQ(sides[0], black);
    EXPECT_EQ(keys[0], 11u);
    EXPECT_EQ(datas[0], 22u);
    EXPECT_EQ(sides[1], white);
    EXPECT_EQ(keys[1], 33u);
    EXPECT_EQ(tt_share_take(sides, keys, datas, 8), 0);
    for (uint64_t i = 0; i < 5000; i++) tt_share_offer(white, 1000 + i, i);
    uint64_t first = 0, taken = 0;
    for (int n; (n = tt_share_take(sides, keys, datas, 8)) > 0; taken += uint64_t(n))
        if (taken == 0) first = keys[0];
    EXPECT_EQ(taken, 4096u);
    EXPECT_EQ(first, 1000u + 5000 - 4096);
}

}  // namespace
