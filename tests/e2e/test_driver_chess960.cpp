// Chess960 through the real binary: xboard's "variant fischerandom" with O-O / O-O-O both
// ways and FENs in both forms, an unknown variant, bad castling fields; UCI_Chess960 with
// castling as the king taking its own rook in every geometry, and standard chess as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const char* ini = "ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";

struct Xboard {
    EngineProcess e;
    Xboard() {
        EXPECT_TRUE(e.start(ini));
        e.send("xboard");   // the start-up lines are held until the first line, as under xboard
        EXPECT_TRUE(e.wait_for("loading_time = 0s"));
        e.send("protover 2");
        EXPECT_TRUE(e.wait_for("feature done=1"));
    }
    // What came back for the line, up to the board that "d" prints after it; the board's
    // FEN line goes to fen.
    std::vector<std::string> say(const std::string& line, std::string* fen = nullptr) {
        e.send(line);
        e.send("d");
        std::vector<std::string> out;
        std::string l;
        while (e.read_line(l) && !l.empty()) out.push_back(l);
        for (int i = 0; i < 9; i++) {
            e.read_line(l);
            if (fen && std::count(l.begin(), l.end(), '/') == 7 && l[0] != '\t') *fen = l;
        }
        return out;
    }
    std::string board() {
        std::string fen;
        say("", &fen);
        return fen;
    }
};

TEST(DriverChess960, XboardVariantFischerandomCastlesBothWays) {
    Xboard x;
    EXPECT_TRUE(x.say("new").empty());
    EXPECT_TRUE(x.say("variant fischerandom").empty());
    EXPECT_TRUE(x.say("force").empty());
    // Shredder-FEN in, X-FEN out; O-O for king b1 to g1 with the rook c1, O-O-O for the
    // king b8 that goes to c8 beside its rook a8 that goes to d8.
    // (the inner of two rooks on the king's wing: its file letter in X-FEN too).
    EXPECT_TRUE(x.say("setboard rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Cag - 0 1").empty());
    EXPECT_EQ(x.board(), "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Ckq - 0 1");
    EXPECT_TRUE(x.say("O-O").empty());
    EXPECT_EQ(x.board(), "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/5RKR b kq - 1 1");
    EXPECT_TRUE(x.say("O-O-O").empty());
    EXPECT_EQ(x.board(), "2kr2r1/pppppppp/8/8/8/8/PPPPPPPP/5RKR w - - 2 2");
    EXPECT_TRUE(x.say("undo").empty());
    EXPECT_TRUE(x.say("undo").empty());
    EXPECT_EQ(x.board(), "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Ckq - 0 1");
    // X-FEN in; castling that is not legal is refused like any bad move.
    EXPECT_TRUE(x.say("setboard rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Ckq - 0 1").empty());
    EXPECT_EQ(x.say("O-O-O"), std::vector<std::string>{"Error (unknown command): O-O-O"});
    EXPECT_EQ(x.board(), "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Ckq - 0 1");

    // The engine castles as xboard reads it: O-O mates (king f1, rook h1), and O-O-O
    // for Black (king b8, rook a8).
    EXPECT_TRUE(x.say("setboard 4rkr1/4p1p1/8/8/8/8/8/5K1R w H - 0 1").empty());
    x.e.send("sd 3");
    x.e.send("go");
    EXPECT_TRUE(x.e.wait_for("move O-O"));
    EXPECT_TRUE(x.e.wait_for("1-0 {White mates}"));
    EXPECT_TRUE(x.say("force").empty());
    EXPECT_TRUE(x.say("setboard rk6/8/8/8/8/8/2P1P3/2RKR3 b a - 0 1").empty());
    x.e.send("go");
    EXPECT_TRUE(x.e.wait_for("move O-O-O"));
    EXPECT_TRUE(x.e.wait_for("0-1 {Black mates}"));
    x.e.send("quit");
    EXPECT_EQ(x.e.wait_exit(), 0);
}

// An unknown variant changes nothing; "new" brings standard rules back, where only KQkq on
// the standard squares is read; bad castling fields are refused in both.
TEST(DriverChess960, XboardUnknownVariantsAndBadFieldsChangeNothing) {
    Xboard x;
    const std::string shredder = "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Cag - 0 1";
    const std::vector<std::string> refused = {"tellusererror Illegal position"};
    EXPECT_TRUE(x.say("force").empty());
    EXPECT_EQ(x.say("variant crazyhouse"), std::vector<std::string>{"Error (unsupported variant): crazyhouse"});
    EXPECT_EQ(x.say("setboard " + shredder), refused);
    EXPECT_EQ(x.board(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(x.say("variant fischerandom").empty());
    EXPECT_TRUE(x.say("setboard " + shredder).empty());
    for (const char* bad : {"rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w A - 0 1",     // no rook on a1
                            "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Q - 0 1",     // none beyond the king
                            "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w CH - 0 1",    // one wing twice
                            "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Kx - 0 1"}) {
        EXPECT_EQ(x.say(std::string("setboard ") + bad), refused) << bad;
        EXPECT_EQ(x.board(), "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/1KR4R w Ckq - 0 1") << bad;
    }
    EXPECT_EQ(x.say("variant shatranj"), std::vector<std::string>{"Error (unsupported variant): shatranj"});
    EXPECT_TRUE(x.say("O-O").empty());   // still Chess960
    EXPECT_TRUE(x.say("new").empty());
    EXPECT_TRUE(x.say("force").empty());
    EXPECT_EQ(x.say("setboard " + shredder), refused);
    EXPECT_EQ(x.say("O-O"), std::vector<std::string>{"Error (unknown command): O-O"});
    x.e.send("quit");
    EXPECT_EQ(x.e.wait_exit(), 0);
}

struct Uci {
    EngineProcess e;
    Uci() {
        EXPECT_TRUE(e.start(ini));
        e.send("uci");
        EXPECT_TRUE(e.wait_for("uciok"));
    }
    std::vector<std::string> reply(const std::string& text) {
        e.send(text);
        e.send("isready");
        std::vector<std::string> got;
        EXPECT_TRUE(e.wait_for("readyok", wait_ms, &got)) << text;
        return got;
    }
    bool legal(const std::string& position) { return reply("position " + position).empty(); }
};

// Castling as the king taking its own rook, read and written: side by side, the king that
// stays, the rook that stays, king and rook that change squares; the moves after it
// show where both men stand.
TEST(DriverChess960, UciCastlingAsKingTakesRook) {
    Uci u;
    EXPECT_TRUE(u.reply("setoption name UCI_Chess960 value true").empty());
    struct Case { const char* fen; const char* castles; std::vector<const char*> then; } cases[] = {
        // king b1 and rook a1 to c1 and d1; king b8 and rook a8 to c8 and d8
        {"rk5r/8/8/8/8/8/8/RK5R w AHah - 0 1", "b1a1 b8a8", {"d1d7", "c1b1", "h1h7"}},
        // king b1 and rook c1 to g1 and f1
        {"1k5r/8/8/8/8/8/8/1KR5 w Ch - 0 1", "b1c1", {"b8a8 f1f7", "b8a8 g1g2"}},
        // the king stays on g1 and c8
        {"2k1r3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", {"e8e7 f1f7", "e8e7 g1h1"}},
        {"rrk5/8/8/8/8/8/8/4K3 b b - 0 1", "c8b8", {"e1e2 d8d1", "e1e2 c8b8"}},
        // the rook stays on f1 and d8
        {"3rk3/8/8/8/8/8/8/4KR2 w Fd - 0 1", "e1f1 e8d8", {"g1h1", "f1f7"}},
        // king f1 and rook g1 change squares; king d8 and rook c8 too
        {"2rk4/8/8/8/8/8/8/5KR1 w Gc - 0 1", "f1g1 d8c8", {"f1f7", "g1h1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const std::string at = std::string("fen ") + c.fen + " moves " + c.castles;
        EXPECT_TRUE(u.legal(at));
        for (const char* next : c.then) EXPECT_TRUE(u.legal(at + " " + next)) << next;
        // The first castling move is the engine's own answer when it is the only one searched.
        const std::string first = std::string(c.castles).substr(0, 4);
        u.e.send(std::string("position fen ") + c.fen);
        u.e.send("go depth 1 searchmoves " + first);
        std::vector<std::string> before;
        ASSERT_TRUE(u.e.wait_for("bestmove " + first, wait_ms, &before, true));
    }
    // The king two files over is no castling under these rules; Shredder-FEN and X-FEN are read.
    EXPECT_EQ(u.reply("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1"),
              std::vector<std::string>{"info string illegal move: e1g1"});
    EXPECT_TRUE(u.legal("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5 f1e1"));
    EXPECT_TRUE(u.legal("fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"));
    EXPECT_TRUE(u.legal("fen 1k5r/8/8/8/8/8/8/1KR5 w Kk - 0 1 moves b1c1"));

    // Off again: today's standard chess.
    EXPECT_TRUE(u.reply("setoption name UCI_Chess960 value false").empty());
    EXPECT_TRUE(u.legal("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 f1e1"));
    EXPECT_EQ(u.reply("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1"),
              std::vector<std::string>{"info string illegal move: e1h1"});
    EXPECT_EQ(u.reply("position fen 1k5r/8/8/8/8/8/8/1KR5 w Ch - 0 1"),
              std::vector<std::string>{"info string illegal FEN: 1k5r/8/8/8/8/8/8/1KR5 w Ch - 0 1"});
    u.e.send("quit");
    EXPECT_EQ(u.e.wait_exit(), 0);
}

}  // namespace
