// Make and unmake: exact restoration, incremental fields against a rebuild, check
// information against the attack test, and the generators against each other.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"

namespace {

std::vector<Move> sorted(std::vector<Move> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<Move> generated(Searcher& s, void (*gen)(Searcher&)) {
    SearchNode& n = *s.current_node;
    n.count = 0;
    gen(s);
    return std::vector<Move>(n.moves, n.moves + n.count);
}

bool mover_left_in_check(Searcher& s) { return attacked(s, s.player, king_square(s, s.opponent)); }
bool side_to_move_attacked(Searcher& s) { return attacked(s, s.opponent, king_square(s, s.player)); }

struct Walker {
    Searcher& s;
    Searcher& scratch;
    long long nodes = 0;

    // Derived fields as a rebuild from the squares gives them.
    void expect_derived_fields_agree() {
        copy_board(scratch, s);
        rebuild(scratch);
        EXPECT_EQ(scratch.hash_key, s.hash_key);
        EXPECT_EQ(scratch.pawn_hash_key, s.pawn_hash_key);
        EXPECT_EQ(scratch.occupied, s.occupied);
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(scratch.pieces_bb[c], s.pieces_bb[c]);
            EXPECT_EQ(scratch.pawns_bb[c], s.pawns_bb[c]);
            EXPECT_EQ(scratch.pawn_count[c], s.pawn_count[c]);
            EXPECT_EQ(scratch.piece_material[c], s.piece_material[c]);
            EXPECT_EQ(scratch.pst_sum[c][0], s.pst_sum[c][0]);
            EXPECT_EQ(scratch.pst_sum[c][1], s.pst_sum[c][1]);
        }
        for (int c = 0; c < 14; c++) EXPECT_EQ(scratch.man_count[c], s.man_count[c]);
        EXPECT_EQ(scratch.men_total, s.men_total);
        EXPECT_EQ(in_check(s), side_to_move_attacked(s));
    }

    void expect_generators_agree() {
        std::vector<Move> legal = legal_moves(s);
        if (in_check(s)) {
            std::vector<Move> ev = generated(s, gen_evasions);
            EXPECT_EQ(sorted(ev), sorted(legal)) << fen_of(s);
            return;
        }
        // Quiet checks: of the legal moves, exactly the non-promoting, non-castling
        // quiet moves that check; and nothing that is not a quiet move.
        std::vector<Move> quiets = sorted(generated(s, gen_quiets)), expect, checks;
        for (Move m : quiets) {
            if (move_is_promotion(m) || move_is_castle(m)) continue;
            do_move(s, m);
            if (side_to_move_attacked(s) && !mover_left_in_check(s)) expect.push_back(m);
            undo_move(s);
        }
        std::vector<Move> all_checks = sorted(generated(s, gen_checks));
        EXPECT_TRUE(std::adjacent_find(all_checks.begin(), all_checks.end()) == all_checks.end()) << fen_of(s);
        EXPECT_TRUE(std::includes(quiets.begin(), quiets.end(), all_checks.begin(), all_checks.end())) << fen_of(s);
        for (Move m : all_checks)
            if (!is_illegal(s, m)) checks.push_back(m);
        EXPECT_EQ(checks, expect) << fen_of(s);
        // is_illegal agrees with making the move.
        for (Move m : generated(s, gen_all)) {
            do_move(s, m);
            bool bad = mover_left_in_check(s);
            undo_move(s);
            if (!move_is_castle(m)) {
                EXPECT_EQ(is_illegal(s, m), bad ? 1 : 0) << fen_of(s);
            }
        }
    }

    void walk(int depth) {
        nodes++;
        expect_derived_fields_agree();
        expect_generators_agree();
        if (depth == 0 || testing::Test::HasFailure()) return;
        BoardState before(s);
        for (Move m : legal_moves(s)) {
            do_move(s, m);
            const UndoRecord& r = s.history[s.hply - 1];
            EXPECT_EQ(r.checks != 0, side_to_move_attacked(s)) << fen_of(s);
            if (r.checks >= 2) {
                Piece c = s.squares[r.check_square];
                EXPECT_TRUE(c != empty && piece_colour(c) == s.opponent);
            }
            walk(depth - 1);
            undo_move(s);
            EXPECT_TRUE(BoardState(s) == before) << fen_of(s);
            if (testing::Test::HasFailure()) return;
        }
    }
};

TEST(BoardMakeMove, TreesOfTheFixtureComeBackExactly) {
    auto lines = read_perft_lines(FIXTURES_DIR "/perft_reference.txt");
    ASSERT_GT(lines.size(), 300u);
    long long nodes = 0;
    for (const PerftLine& p : lines) {
        Searcher& s = board_at(p.fen.c_str());
        Walker w{s, board_at(start_position, 1)};
        w.walk(s.men_total <= 12 ? 2 : 1);
        nodes += w.nodes;
        ASSERT_FALSE(HasFailure()) << p.fen;
    }
    EXPECT_GT(nodes, 10000);
}

TEST(BoardMakeMove, StandardPositionsToDepthTwo) {
    for (const char* fen : {start_position, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8"}) {
        Searcher& s = board_at(fen);
        Walker w{s, board_at(start_position, 1)};
        w.walk(2);
        ASSERT_FALSE(HasFailure()) << fen;
    }
}

Move find_move(Searcher& s, Square from, Square to, Piece promotion = 0) {
    for (Move m : generated(s, gen_all))
        if (move_from(m) == from && move_to(m) == to && move_promotion(m) == promotion) return m;
    return 0;
}

TEST(BoardMakeMove, ListNodesComeBackInPlace) {
    // Captures of a list's head, of a middle node and of the only node.
    Searcher& s = board_at("4k3/8/8/4r3/8/1p1p1p2/4Q3/N3K3 w - - 0 1");
    for (auto [from, target] : {std::pair{0x14, 0x25}, {0x14, 0x23}, {0x00, 0x21}, {0x14, 0x44}}) {
        Move m = find_move(s, from, target);
        ASSERT_NE(m, 0u);
        BoardState before(s);
        do_move(s, m);
        undo_move(s);
        EXPECT_TRUE(BoardState(s) == before) << target;
    }
    // A promotion: the new piece heads its list, the pawn comes back to its place.
    Searcher& t = board_at("1n2k3/P1P5/8/8/8/8/8/4K2N w - - 0 1");
    BoardState before(t);
    Move m = find_move(t, 0x60, 0x71, white_knight);
    ASSERT_NE(m, 0u);
    do_move(t, m);
    EXPECT_EQ(list_squares(t, white_knight), (std::vector<int>{0x71, 0x07}));
    EXPECT_EQ(list_squares(t, white_pawn), (std::vector<int>{0x62}));
    undo_move(t);
    EXPECT_TRUE(BoardState(t) == before);
}

TEST(BoardMakeMove, EnPassantSquareAndCastlingRights) {
    Searcher& s = board_at(start_position);
    uint64_t before = s.hash_key;
    do_move(s, find_move(s, 0x14, 0x34));
    EXPECT_EQ(s.epsquare, 0x24);
    EXPECT_EQ(s.hash_key, before ^ hash_keys[6 * 64 + 12] ^ hash_keys[6 * 64 + 28] ^ hash_keys[896 + 4]);

    struct Case { const char* fen; Square from, to; int castle; } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 7, 6, 14},      // rook leaves h1
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 119, 7, 2 | 8},   // capture on h1, rook off h8
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 4, 3, 12},      // king leaves e1
        {"r3k2r/8/8/8/8/8/8/3Q1K2 w kq - 0 1", 3, 4, 12},        // onto e1 changes nothing
    };
    for (auto& c : cases) {
        Searcher& t = board_at("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
        ASSERT_TRUE(set_fen(t, c.fen));
        Move m = find_move(t, c.from, c.to);
        ASSERT_NE(m, 0u) << c.fen;
        do_move(t, m);
        EXPECT_EQ(t.castle, c.castle) << c.fen;
    }
}

TEST(BoardMakeMove, CheckInformation) {
    struct Case { const char* fen; Square from, to; Piece promotion; int checks, check_square; } cases[] = {
        // King-side castling with the black king on f8: the rook checks from f1.
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 4, 6, 0, 2, 5},
        // Taking en passant uncovers the rook on h5 along the fifth rank.
        {"8/8/8/KPp4R/8/8/8/k7 w - c6 0 1", 0x41, 0x52, 0, 0, 0},
        {"8/8/8/kPp4R/8/8/8/K7 w - c6 0 1", 0x41, 0x52, 0, 2, 0x47},
        // b7-b8 promotes with the king on b1 down the open file.
        {"8/1P6/8/8/8/8/8/1k5K w - - 0 1", 0x61, 0x71, white_queen, 1, 0},
        // A knight move that checks and uncovers a bishop: double check.
        {"4k3/3N4/8/1B6/8/8/8/4K3 w - - 0 1", 0x63, 0x55, 0, 3, 0x41},
    };
    for (auto& c : cases) {
        Searcher& s = board_at(c.fen);
        Move m = find_move(s, c.from, c.to, c.promotion);
        ASSERT_NE(m, 0u) << c.fen;
        do_move(s, m);
        EXPECT_EQ(s.history[0].checks, c.checks) << c.fen;
        EXPECT_EQ(s.history[0].check_square, c.check_square) << c.fen;
    }
}

TEST(BoardMakeMove, DrawsAndNullMoves) {
    // Fifty moves with the side to move in check: only a repetition draws.
    Searcher& s = board_at("4k3/8/8/8/8/8/8/4K2R w - - 99 80");
    do_move(s, find_move(s, 7, 0x77));
    EXPECT_EQ(s.fifty, 100);
    EXPECT_TRUE(in_check(s));
    EXPECT_FALSE(is_draw(s));
    Searcher& t = board_at("4k3/8/8/8/8/8/8/4K2R w - - 99 80");
    do_move(t, find_move(t, 7, 6));
    EXPECT_TRUE(is_draw(t));
    // A repetition within the window.
    Searcher& r = board_at("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    for (auto [f, to] : {std::pair{7, 6}, {116, 117}, {6, 7}, {117, 116}}) do_move(r, find_move(r, f, to));
    EXPECT_TRUE(is_draw(r));

    Searcher& n = board_at("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    uint64_t key = n.hash_key;
    push_null(n);
    EXPECT_EQ(n.epsquare, 0);
    EXPECT_EQ(n.hash_key, key ^ hash_keys[896 + 4]);
    EXPECT_EQ(n.ply, 1);
    pop_null(n);
    EXPECT_EQ(n.epsquare, 0x24);
    EXPECT_EQ(n.hash_key, key);
    EXPECT_EQ(n.current_node, &n.stack[0]);
}

}  // namespace
