// Position set-up, FEN writer, keys, copy and history room.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Sets up boards from FEN text and checks what the search state then holds: counts, piece lists,
// keys, square values and the FEN written back. Squares are 0x88 numbers, rank times 16 plus file,
// so 23 is h2 and 16 is a2, and a freshly built list runs from the highest square down. Later
// tests play and undo moves on such boards, to show that a copied board and a trimmed history
// still behave like the original.
TEST(BoardSetup, StartPosition) {
    Searcher& s = board_at(start_position);
    EXPECT_EQ(s.hply, 0);
    EXPECT_EQ(s.history_base, 0);
    EXPECT_EQ(s.castle, 15);
    EXPECT_EQ(s.epsquare, 0);
    EXPECT_EQ(s.piece_material[0], 31);
    EXPECT_EQ(s.piece_material[1], 31);
    EXPECT_EQ(s.pawn_count[0], 8);
    EXPECT_EQ(s.pawn_count[1], 8);
    EXPECT_EQ(s.men_total, 32);
    EXPECT_EQ(list_squares(s, white_knight), (std::vector<int>{6, 1}));
    EXPECT_EQ(list_squares(s, white_pawn), (std::vector<int>{23, 22, 21, 20, 19, 18, 17, 16}));
    EXPECT_EQ(fen_of(s), start_position);
    EXPECT_EQ(s.pst_sum[0][0], s.pst_sum[1][0]);
    EXPECT_EQ(s.pst_sum[0][1], s.pst_sum[1][1]);
    EXPECT_FALSE(in_check(s));
}

// The base is 2 * (move number - 1), plus 1 when Black is to move: move 10 with Black gives 2 * 9
// + 1 = 19. A missing move number counts as 1 and a missing half-move clock as 0.
TEST(BoardSetup, MoveNumbersBecomeGamePly) {
    struct Case { const char* fen; int base; const char* back; } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 1, "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 3 10", 18, "4k3/8/8/8/8/8/8/4K3 w - - 3 10"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 10", 19, "4k3/8/8/8/8/8/8/4K3 b - - 0 10"},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 7", 0, "4k3/8/8/8/8/8/8/4K3 w - - 7 1"},
        // A huge move number stays out of the history's indices.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 900", 1798, "4k3/8/8/8/8/8/8/4K3 w - - 0 900"},
    };
    for (auto& c : cases) {
        Searcher& s = board_at(c.fen);
        EXPECT_EQ(s.hply, 0) << c.fen;
        EXPECT_EQ(s.history_base, c.base) << c.fen;
        EXPECT_EQ(fen_of(s), c.back) << c.fen;
    }
}

TEST(BoardSetup, CastlingAndEnPassantKeys) {
    Searcher& s = board_at("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
    // K is bit 1 and q is bit 8, so "Kq" gives 9; all four rights together make 15.
    EXPECT_EQ(s.castle, 9);
    // One castling entry, at 904 + castle, is part of the key. A second XOR takes it out and
    // leaves the men. Having no rights still costs an entry, hash_keys[904].
    uint64_t men = s.hash_key ^ hash_keys[904 + 9];
    Searcher& t = board_at("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 1);
    EXPECT_EQ(t.castle, 0);
    EXPECT_EQ(t.hash_key, men ^ hash_keys[904]);
    // An en-passant square enters the key though no pawn can take.
    Searcher& a = board_at("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    EXPECT_EQ(a.epsquare, 0x24);
    Searcher& b = board_at("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1", 1);
    // The en-passant entry depends on the file alone: e is file 4, so the index is 900.
    EXPECT_EQ(a.hash_key, b.hash_key ^ hash_keys[896 + 4]);
    // The side to move is not in the key.
    Searcher& w = board_at("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 2);
    EXPECT_EQ(w.hash_key, b.hash_key);
}

// Book records are looked up by position key, so a changed key table would make books already
// written unreadable. These fixed values catch that.
TEST(BoardSetup, TellingKeysAndPieceSquares) {
    EXPECT_EQ(hash_keys[64], 0x1bcb6fd7b25a7984ull);
    EXPECT_EQ(hash_keys[68], 0x75c210a5dd1fb881ull);
    EXPECT_EQ(hash_keys[396], 0xfb37f150d6c74716ull);
    EXPECT_EQ(hash_keys[508], 0x8e44d1cb76bbc165ull);
    EXPECT_EQ(hash_keys[820], 0xed1cb179c1ef93eeull);
    EXPECT_EQ(hash_keys[896], 0x691ff0fe173166d1ull);
    EXPECT_EQ(hash_keys[903], 0x328272d766106861ull);
    EXPECT_EQ(hash_keys[904], 0x1acfc1c33a776c55ull);
    EXPECT_EQ(hash_keys[919], 0x3036c8524b6c27c2ull);
    init_test_tables();
    struct Case { int code, sq, mg, eg; } cases[] = {
        {white_knight, 0x33, 340, 340}, {black_knight, 0x43, 340, 340}, {white_king, 0x06, 0, -20},
        {black_king, 0x76, 0, -20},     {white_pawn, 0x34, 135, 100},   {black_pawn, 0x44, 135, 100},
        {white_pawn, 0x25, 107, 100},   {white_pawn, 0x22, 114, 100},   {white_queen, 0x00, 995, 995},
    };
    // Black's values mirror White's by rank: a pawn on e4 for White and on e5 for Black both give
    // 135 and 100. Files are not mirrored, as the pawns on f3 and c3 show with 107 and 114.
    for (auto& c : cases) {
        EXPECT_EQ(pst[c.code][c.sq], c.mg) << c.code << " " << c.sq;
        // A square with bit 8 set is off the 0x88 board, so that half of the table holds the
        // endgame values: the white king on g1 reads 0 at 0x06 and -20 at 0x0e.
        EXPECT_EQ(pst[c.code][c.sq + 8], c.eg) << c.code << " " << c.sq;
    }
}

TEST(BoardSetup, UnusableRightsAndEnPassantAreNeverSetUp) {
    // Rights without the rook at home, an en-passant square without its pawn: the
    // text is refused, or set up without them.
    Searcher& s = board_at(start_position);
    const uint64_t key = s.hash_key;
    if (set_fen(s, "4k2r/8/8/8/8/8/8/4K3 w KQkq e6 0 1")) {
        // The king on e8 and the rook on h8 support k alone, which is bit 4.
        EXPECT_EQ(s.castle, 4);
        EXPECT_EQ(s.epsquare, 0);
    } else {
        // A refused text must leave the earlier position whole, not half replaced.
        EXPECT_EQ(s.hash_key, key);
        EXPECT_EQ(fen_of(s), start_position);
    }
}

TEST(BoardSetup, LongTextIsCutToTheBuffer) {
    std::string fen = std::string(start_position) + std::string(300, ' ');
    Searcher& s = board_at(start_position);
    set_fen(s, fen.c_str());
    // A length below the buffer size means the terminating zero fitted too.
    EXPECT_LT(std::strlen(last_fen), sizeof last_fen);
    EXPECT_EQ(fen_of(s), start_position);
}

TEST(BoardSetup, CopyKeepsListOrderAndMoves) {
    Searcher& src = board_at("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    // Some captures so the lists are no longer in rebuild order.
    play_moves(src, "e5g6 h3g2 g6h8 g2h1q");
    Searcher& dst = board_at(start_position, 1);
    copy_board(dst, src);
    for (int c = 1; c <= 12; c++) EXPECT_EQ(list_squares(dst, c), list_squares(src, c)) << c;
    EXPECT_EQ(legal_moves(dst), legal_moves(src));
    EXPECT_EQ(dst.hash_key, src.hash_key);
    // Unmaking on the copy touches only the copy's own nodes.
    while (dst.hply) undo_move(dst);
    while (src.hply) undo_move(src);
    // All four moves were captures and the last one promoted, so undoing them needs the saved move
    // records. Equal lists here show that the copy took those records along with the board.
    for (int c = 1; c <= 12; c++) EXPECT_EQ(list_squares(dst, c), list_squares(src, c)) << c;
    EXPECT_EQ(fen_of(dst), fen_of(src));
}

TEST(BoardSetup, HistoryRoomKeepsRepetitionRecords) {
    Searcher& s = board_at("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    // In decimal, 116 is e8 and 117 is f8. Rook and king step out and back, so the same position
    // returns every four plies.
    const Move out[4] = {make_move(0, 1, white_rook), make_move(116, 117, black_king), make_move(1, 0, white_rook),
                         make_move(117, 116, black_king)};
    for (int i = 0; i < history_keep_limit + 40; i++) {
        do_move(s, out[i % 4]);
        s.fifty = 0;   // keep the rule from deciding
        keep_history_room(s);
        ASSERT_LE(s.hply, history_keep_limit);
    }
    // Plies trimmed from hply have to move into the base, or the game would seem shorter. Move 469
    // with White to play is ply 2 * 468 = 936, which is the limit of 896 plus 40.
    EXPECT_EQ(game_ply(s), history_keep_limit + 40);
    EXPECT_EQ(fen_of(s), "4k3/8/8/8/8/8/8/R3K3 w - - 0 469");
    // Four more plies lead back to the position just checked. The draw is found only if trimming
    // kept the recent records usable.
    for (int i = 0; i < 4; i++) do_move(s, out[i]);
    EXPECT_TRUE(is_draw(s));
}

// No move has been made on these boards, so the set-up itself must supply the answer. The second
// has a knight on f3 checking along with the rook; in the third a white knight on f1 blocks the
// rook.
TEST(BoardSetup, CheckOfTheSetUpPositionIsKnown) {
    EXPECT_TRUE(in_check(board_at("4k3/8/8/8/8/8/8/4K2r w - - 0 1")));
    EXPECT_TRUE(in_check(board_at("4k3/8/8/8/8/5n2/8/4K2r w - - 0 1")));
    EXPECT_FALSE(in_check(board_at("4k3/8/8/8/8/8/8/4KN1r w - - 0 1")));
}

}  // namespace
