// Move texts, SAN parsing, the console views and the mirror image.
#include <gtest/gtest.h>

#include "board/notation.h"
#include "test_support.h"

namespace {

std::string coord(Move m) {
    char buf[16];
    move_to_coord(m, buf);
    return buf;
}

std::string long_form(Move m) {
    char buf[16];
    move_to_long(m, buf);
    return buf;
}

TEST(BoardNotation, MoveTexts) {
    // The promotion letter is upper case for both colours: a black queen still prints as Q.
    EXPECT_EQ(coord(make_move(0x11, 0x00, black_pawn, 0, black_queen)), "b2a1Q");
    // The low byte of a move is the from square and the next byte the to square, each rank * 16 +
    // file. Here 0x74 is e8 and 0x76 is g8, so castling prints as the king's own two squares.
    EXPECT_EQ(coord(0x20077674u), "e8g8");
    EXPECT_EQ(long_form(make_move(6, 0x25, white_knight)), "Ng1-f3");
    EXPECT_EQ(long_form(make_move(0x14, 0x34, white_pawn)), "e2-e4");
    EXPECT_EQ(long_form(make_move(0x64, 0x73, white_pawn, black_queen, white_queen)), "e7xd8=Q");
    EXPECT_EQ(long_form(0x20010604u), "Ke1-g1");
}

TEST(BoardNotation, CoordinateInput) {
    EXPECT_EQ(coord_to_move("E7E8q"), coord_to_move("e7e8Q"));
    // The text alone does not tell whose move it is, so the parsed move has no moving man and a
    // queen without colour. complete_move needs the board to fill these in.
    EXPECT_EQ(coord_to_move("e7e8q"), make_move(0x64, 0x74, 0, 0, queen));
    EXPECT_EQ(coord_to_move("e2e4"), make_move(0x14, 0x34, 0));
    for (const char* bad : {"e9e4", "i2i4", "e2", "", "e2e"}) EXPECT_EQ(coord_to_move(bad), 0u) << bad;

    Searcher& s = board_at("4k3/4P3/8/8/8/8/8/4K3 w - - 0 1");
    Move m = coord_to_move("e7e8");
    EXPECT_EQ(complete_move(s, &m), 0);   // no promotion letter
    // The same m goes in twice: a refused move must not be left in a form that a second call
    // accepts.
    EXPECT_EQ(complete_move(s, &m), 0);
    m = coord_to_move("e1d2");
    ASSERT_EQ(complete_move(s, &m), 1);
    EXPECT_EQ(m, make_move(4, 0x13, white_king));
    // The rook on a1 checks along the first rank, and d1 lies on that same line.
    Searcher& t = board_at("3k4/8/8/8/8/8/8/r3K3 w - - 0 1");
    m = coord_to_move("e1d1");
    EXPECT_EQ(complete_move(t, &m), 0);   // into check
}

struct SanCase {
    const char* fen;
    const char* token;
    const char* coord;   // nullptr: no move
};

// Letter case matters for b: "bxc3" names the b-file pawn, while "Bxc3" names the bishop. A bare
// "e8" promotes to a queen, but an unknown letter after the equals sign refuses the token.
TEST(BoardNotation, SanTokens) {
    const SanCase cases[] = {
        {"r3k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", "b1d2"},
        {"r3k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nfd2", "f3d2"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O#", "e1c1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "0-0", "e1g1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "o-o", "e1g1"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "Kg1", nullptr},
        {"3k4/4R3/8/8/8/8/8/4RK2 w - - 0 1", "R1e2", "e1e2"},
        {"3k4/4R3/8/8/8/8/8/4RK2 w - - 0 1", "R7e2", "e7e2"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
        {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q+", "e7e8Q"},
        {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=n", "e7e8N"},
        {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8", "e7e8Q"},
        {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=X", nullptr},
        {"4k3/8/8/8/8/2n5/1P1P4/4K3 w - - 0 1", "bxc3", "b2c3"},
        {"4k3/8/8/8/8/2n5/1P1P4/4K3 w - - 0 1", "dxc3", "d2c3"},
        {"4k3/8/8/8/8/2n5/3P4/B3K3 w - - 0 1", "Bxc3", "a1c3"},
        {"4k3/8/8/8/8/2n5/3P4/B3K3 w - - 0 1", "bxc3", nullptr},
        {"1k6/8/8/8/Q6Q/8/8/K3Q3 w - - 0 1", "Qh4e1", nullptr},   // e1 is taken
        {"1k6/8/8/8/Q6Q/8/8/K6Q w - - 0 1", "Qh4e1", "h4e1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "x", nullptr},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "Ke9", nullptr},
        // A king on f1 going to g1 is no castling.
        {"4k3/8/8/8/8/8/8/5K1R w - - 0 1", "O-O", nullptr},
    };
    for (const SanCase& c : cases) {
        Searcher& s = board_at(c.fen);
        char text[32];
        std::strcpy(text, c.token);
        Move m = 0;
        int ok = parse_san(s, text, &m);
        if (!c.coord) {
            EXPECT_EQ(ok, 0) << c.token;
        } else {
            ASSERT_EQ(ok, 1) << c.token;
            EXPECT_EQ(coord(m), c.coord) << c.token;
        }
        // Parsing must leave the position as it was, for refused tokens too. The comparison is on
        // text, so each FEN in the table has to be spelled exactly as fen_of writes it.
        EXPECT_EQ(fen_of(s), c.fen) << c.token;
    }
}

TEST(BoardViews, PrintBoardAndMoves) {
    Searcher& s = board_at(start_position);
    // GoogleTest allows one stdout capture at a time, so each must be fetched before the next
    // begins.
    testing::internal::CaptureStdout();
    print_board(s);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string("\n\trnbqkbnr\n\tpppppppp\n\t________\n\t________\n\t________\n\t________\n"
                               "\tPPPPPPPP\n\tRNBQKBNR\n") + start_position + "\n");

    Searcher& t = board_at("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    testing::internal::CaptureStdout();
    print_moves(t);
    out = testing::internal::GetCapturedStdout();
    // The capture comes first. Kd2 and Kf2 are missing because the rook on e2 covers both squares.
    EXPECT_EQ(out, "e1 e2 K r _ ep = 0 cst=0\ne1 f1 K _ _ ep = 0 cst=0\ne1 d1 K _ _ ep = 0 cst=0\n");
}

// The record holds the state before the move: castling right 1 is still there, and ep=a1 is square
// 0, meaning none, although e2-e4 itself sets an en passant square.
TEST(BoardViews, PrintHistory) {
    Searcher& s = board_at("4k3/8/8/8/8/8/4P3/4K2R w K - 0 1");
    do_move(s, make_move(0x14, 0x34, white_pawn));
    testing::internal::CaptureStdout();
    print_history(s);
    std::string out = testing::internal::GetCapturedStdout();
    char expect[160];
    std::snprintf(expect, sizeof expect, "0. e2 e4 P _ _ ep = 0 cst=0 cst=1 ep=a1 fif=0 chk=0 hkey 0x%016llx\n",
                  static_cast<unsigned long long>(s.history[0].hash_key));
    EXPECT_EQ(out, expect);
}

// Piece lists are compared in list order, so a man that returns to the right square but another
// place in its list counts as a difference.
struct Snapshot {
    std::string fen;
    uint64_t key, pawn_key, occupied;
    int hply, base, fifty;
    std::vector<std::vector<int>> lists;
    std::vector<uint64_t> record_keys;
    explicit Snapshot(const Searcher& s)
        : fen(fen_of(s)), key(s.hash_key), pawn_key(s.pawn_hash_key), occupied(s.occupied), hply(s.hply),
          base(s.history_base), fifty(s.fifty) {
        for (int c = 1; c <= 12; c++) lists.push_back(list_squares(s, c));
        for (int i = 0; i < s.hply; i++) record_keys.push_back(s.history[i].hash_key);
    }
    // The defaulted comparison covers every member, so a field added later is checked without
    // further code.
    bool operator==(const Snapshot&) const = default;
};

TEST(BoardViews, MirrorTwiceRestoresEverything) {
    Searcher& s = board_at("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    // A double step, the en passant capture it allows and a plain capture put three different
    // kinds of record in the history before mirroring.
    for (const char* mv : {"a2a4", "b4a3", "e5f7"}) {
        char text[8];
        std::strcpy(text, mv);
        Move m = coord_to_move(text);
        ASSERT_EQ(complete_move(s, &m), 1) << mv;
        do_move(s, m);
    }
    Snapshot before(s);
    mirror_board(s);
    // After three plies Black is to move, so one mirroring hands the move to White.
    EXPECT_EQ(s.player, white);
    EXPECT_EQ(Snapshot(s).hply, before.hply);
    mirror_board(s);
    EXPECT_EQ(Snapshot(s), before);
    // Undoing the moves still works after mirroring.
    mirror_board(s);
    while (s.hply) undo_move(s);
    // This is the starting FEN with ranks reversed and colours swapped. Undoing reaches it only if
    // the history records were mirrored along with the board.
    EXPECT_EQ(fen_of(s), "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq - 0 1");
}

TEST(BoardViews, MirrorSwapsRights) {
    Searcher& s = board_at("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    mirror_board(s);
    // White's two rights, 1 | 2, become Black's, 4 | 8 = 12.
    EXPECT_EQ(s.castle, 12);
    EXPECT_EQ(s.player, black);
    // Thirty characters reach just past the fifty-move counter, leaving the move number out of the
    // comparison.
    EXPECT_EQ(fen_of(s).substr(0, 30), "r3k2r/8/8/8/8/8/8/4K3 b kq - 0");
}

}  // namespace
