// The UCI dialogue through the real binary: the handshake and options, position and
// its bad input, go with its arguments, stop, ponderhit, isready during a search,
// commands in the wrong state, bench; and after "uci" nothing but UCI lines.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const char* ini = "ht 4\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\n";
// White mates at once with a1a8; after "moves a1b1 g8h8 b1a1 h8g8" the same again.
const char* mate_in_one = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
const char* shuffle_to_mate = " moves a1b1 g8h8 b1a1 h8g8";

const std::regex info_line(
    R"(info depth \d+ seldepth \d+ score (cp -?\d+|mate -?\d+)( lowerbound| upperbound)? nodes \d+ nps \d+ )"
    R"(time \d+ hashfull \d+ tbhits \d+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+)");
const std::regex best_line(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?)");

// What a UCI session may print after "uci".
bool is_uci_line(const std::string& l) {
    for (const char* p : {"id ", "option name ", "uciok", "readyok", "info ", "bestmove ", "Position ",
                          "Total time: ", "Nodes searched: ", "Nodes/second: ", "Bench: "})
        if (l.rfind(p, 0) == 0) return true;
    return false;
}

struct Uci {
    EngineProcess e;
    std::vector<std::string> seen;   // every line from "id name" on

    bool start(const std::string& ini_text = ini) {
        if (!e.start(ini_text.c_str())) return false;
        e.send("uci");
        std::string l;
        while (e.read_line(l, 10000))   // the start-up's lines come before
            if (l.rfind("id name", 0) == 0) {
                seen.push_back(l);
                return until("uciok");
            }
        return false;
    }
    // Lines up to the one that is `line` (starts with it, when prefix), that one not included.
    bool until(const std::string& line, std::vector<std::string>* got = nullptr, bool prefix = false,
               int timeout_ms = 30000) {
        std::string l;
        while (e.read_line(l, timeout_ms)) {
            seen.push_back(l);
            if (prefix ? l.rfind(line, 0) == 0 : l == line) return true;
            if (got) got->push_back(l);
        }
        return false;
    }
    // The lines that answer `text` (lines sent as they are), up to the readyok of an isready after it.
    std::vector<std::string> reply(const std::string& text) {
        e.send_raw(text);
        e.send("isready");
        std::vector<std::string> got;
        EXPECT_TRUE(until("readyok", &got)) << text;
        return got;
    }
    // The bestmove line of the search now running; its info lines go to infos.
    std::string bestmove(std::vector<std::string>* infos = nullptr, int timeout_ms = 30000) {
        std::vector<std::string> got;
        if (!until("bestmove", &got, true, timeout_ms)) return "";
        if (infos) *infos = got;
        return seen.back();
    }
    // True when the move is legal after the position ("startpos" or "fen ...", with or
    // without moves): "position" takes it without a word.
    bool legal_after(const std::string& position, const std::string& move) {
        const bool has_moves = position.find(" moves") != std::string::npos;
        return reply("position " + position + (has_moves ? " " : " moves ") + move + "\n").empty();
    }
    // The board is set up anew and searched: the mate a1a8 must come.
    void expect_mate(const char* go = "go depth 3") {
        e.send(std::string("position fen ") + mate_in_one);
        e.send(go);
        EXPECT_EQ(bestmove(), "bestmove a1a8") << go;
    }
    void finish() {
        e.send("quit");
        EXPECT_EQ(e.wait_exit(), 0);
        for (const std::string& l : seen) EXPECT_TRUE(is_uci_line(l)) << "not UCI: " << l;
    }
};

std::string move_of(const std::string& best) { return best.substr(9, best.find(' ', 9) - 9); }

std::vector<std::string> info_strings(const std::vector<std::string>& lines) {
    std::vector<std::string> notes;
    for (const std::string& l : lines)
        if (l.rfind("info string", 0) == 0) notes.push_back(l);
    return notes;
}

TEST(Uci, HandshakeNamesEveryOption) {
    Uci u;
    ASSERT_TRUE(u.start());
    const std::vector<std::string> expected = {
        "id name Vorlane 2.6",
        "id author the Vorlane developers",
        "option name Hash type spin default 4 min 1 max 65536",
        "option name Threads type spin default 1 min 1 max 32",
        "option name Ponder type check default false",
        "option name OwnBook type check default false",
        "option name Clear Hash type button",
        "option name SMP Depth type spin default 4 min 1 max 10",
        "option name Bitbase Path type string default ./egbb/",
        "option name Bitbase Cache type spin default 4 min 1 max 1024",
        "option name Move Overhead type spin default 150 min 0 max 5000",
        "option name MultiPV type spin default 1 min 1 max 256",
        "option name UCI_AnalyseMode type check default false",
        "option name UCI_Chess960 type check default false",
        "uciok",
    };
    EXPECT_EQ(u.seen, expected);
    EXPECT_EQ(u.reply(""), std::vector<std::string>{});
    u.finish();
}

// Each line alone, then isready: the lines between.
TEST(Uci, SetOptionTakesGoodValuesAndNamesBadOnes) {
    struct Case {
        const char* line;
        std::vector<std::string> reply;
    };
    const Case cases[] = {
        {"setoption name Hash value 8", {}},
        {"setoption name hash VALUE 2", {}},
        {"setoption name Threads value 2", {}},
        {"setoption name threads value 1", {}},
        {"setoption name Clear Hash", {}},
        {"setoption name Ponder value true", {}},
        {"setoption name SMP Depth value 6", {}},
        {"setoption name Move Overhead value 30", {}},
        {"setoption name Hash value abc", {"info string bad value for Hash: abc (1 to 65536)"}},
        {"setoption name Hash value 0", {"info string bad value for Hash: 0 (1 to 65536)"}},
        {"setoption name Threads value 33", {"info string bad value for Threads: 33 (1 to 32)"}},
        {"setoption name Threads value 99999999999999999999", {"info string bad value for Threads: 99999999999999999999 (1 to 32)"}},
        {"setoption name Ponder value maybe", {"info string bad value for Ponder: maybe (true or false)"}},
        {"setoption name Hash", {"info string no value for Hash"}},
        {"setoption name Bitbase Path value", {"info string no value for Bitbase Path"}},
        {"setoption name Nothing Here value 1", {"info string unknown option: Nothing Here"}},
        {"setoption name", {"info string unknown option: "}},
        {"setoption Hash value 1", {"info string setoption: name expected"}},
        {"setoption", {"info string setoption: name expected"}},
        {"setoption name OwnBook value true", {"info string OwnBook: no book in book.dat of the working directory"}},
    };
    Uci u;
    ASSERT_TRUE(u.start());
    for (const Case& c : cases) EXPECT_EQ(u.reply(std::string(c.line) + "\n"), c.reply) << c.line;
    u.finish();
}

// The stand-in library's file name in this build.
std::string library_name() {
    std::ifstream lib(std::string(FAKE_EGBB_DIR) + "/full/knotlib64.so");
    return lib ? "knotlib64.so" : "knotlib.so";
}

// isready answers once the load an option started has finished (a loader that takes
// 0.3 s here), and the load is reported. The library is the one of the start-up's
// bitbase directory: the path set later is where it reads its files.
TEST(Uci, IsreadyWaitsForTheBitbaseLoad) {
    Uci u;
    u.e.write_file("bb/slow", "");
    const std::string name = library_name();
    u.e.write_file("lib/" + name, file_bytes(std::string(FAKE_EGBB_DIR) + "/full/" + name));
    ASSERT_TRUE(u.start(std::string(ini) + "egbb_path ./lib/\n"));
    EXPECT_EQ(u.reply("setoption name Bitbase Path value ./bb/\nsetoption name Bitbase Cache value 2\n"),
              std::vector<std::string>{"info string bitbases loaded from ./bb/"});
    EXPECT_EQ(u.e.read_file("bb/loaded"), "./bb/ 2097152 0\n");
    EXPECT_EQ(u.reply("setoption name Bitbase Path value ./none/\n"),
              std::vector<std::string>{"info string no bitbases loaded from ./none/"});
    u.finish();
}

// A library in a directory named at run time is never loaded: no code comes from where
// a GUI points. Without one in the start-up's directory there are no bitbases.
TEST(Uci, BitbasePathLoadsNoLibraryFromThere) {
    Uci u;
    const std::string name = library_name();
    u.e.write_file("bb/" + name, file_bytes(std::string(FAKE_EGBB_DIR) + "/full/" + name));
    ASSERT_TRUE(u.start());
    EXPECT_EQ(u.reply("setoption name Bitbase Path value ./bb/\n"),
              std::vector<std::string>{"info string no bitbases loaded from ./bb/"});
    EXPECT_FALSE(u.e.file_exists("bb/loaded"));
    u.finish();
}

// A library answering junk (off the scale, "mated" with moves left) covers nothing: the
// search plays a legal move and names the answers it ignored.
TEST(Uci, JunkBitbaseAnswersAreIgnored) {
    Uci u;
    ASSERT_TRUE(u.start(std::string(ini) + "egbb_path " + FAKE_EGBB_DIR + "/junk/\negbb_load_type 1\n"));
    const std::string krk = "fen 8/8/8/4k3/8/8/2R5/4K3 w - - 0 1";
    u.e.send("position " + krk);
    u.e.send("go depth 3");
    std::vector<std::string> got;
    const std::string best = u.bestmove(&got);
    ASSERT_TRUE(std::regex_match(best, best_line)) << best;
    EXPECT_TRUE(u.legal_after(krk, move_of(best))) << best;
    const std::vector<std::string> notes = info_strings(got);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(std::regex_match(notes[0], std::regex(R"(info string bitbase library: \d+ answers ignored )"
                                                      R"(\(off the scale, or mated with a move left\))")))
        << notes[0];
    u.finish();
}

TEST(Uci, GoFromStartposAndFenGivesLegalMovesAndInfoLines) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.e.send("ucinewgame");
    u.e.send("position startpos moves e2e4 e7e5 g1f3");
    u.e.send("go depth 4");
    std::vector<std::string> infos;
    const std::string best = u.bestmove(&infos);
    EXPECT_TRUE(std::regex_match(best, best_line)) << best;
    ASSERT_FALSE(infos.empty());
    for (const std::string& l : infos) EXPECT_TRUE(std::regex_match(l, info_line)) << l;
    EXPECT_EQ(infos.back().substr(0, 13), "info depth 4 ");
    EXPECT_TRUE(u.legal_after("startpos moves e2e4 e7e5 g1f3", move_of(best)));

    // Mate in moves, positive for the side to move; a promotion in long algebraic form.
    u.e.send(std::string("position fen ") + mate_in_one);
    u.e.send("go depth 3");
    EXPECT_EQ(u.bestmove(&infos), "bestmove a1a8");
    EXPECT_NE(infos.back().find(" score mate 1 "), std::string::npos) << infos.back();
    u.e.send("position fen 7k/P7/8/8/8/8/8/K7 w - - 0 1");
    u.e.send("go depth 3");
    EXPECT_EQ(u.bestmove().substr(0, 14), "bestmove a7a8q");
    u.e.send("position fen k7/8/8/8/8/8/5PPP/r5K1 w - - 0 1");   // mated: no move
    u.e.send("go depth 3");
    EXPECT_EQ(u.bestmove(), "bestmove 0000");
    u.finish();
}

// A refused position names its fault; "go" then has no position to search (the board is
// not the interface's) until a position is taken again, which the mate shows.
TEST(Uci, BadPositionsNameTheFaultAndLeaveNoPosition) {
    const std::string good = std::string("fen ") + mate_in_one + shuffle_to_mate;
    struct Case {
        std::string position;
        std::vector<std::string> reply;
    };
    const Case cases[] = {
        {"fen 8/8/8/8/8/8/8/8 w - - 0 1", {"info string illegal FEN: 8/8/8/8/8/8/8/8 w - - 0 1"}},
        {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", {"info string illegal FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1"}},
        {"fen 6k1/8/8/8/8/8/8/R5K1 w - - 0 1 7", {"info string illegal FEN: 6k1/8/8/8/8/8/8/R5K1 w - - 0 1"}},
        {"fen", {"info string illegal FEN: "}},
        {"", {"info string position: startpos or fen expected"}},
        {"garbage moves e2e4", {"info string position: startpos or fen expected"}},
        {"startpos e2e4", {"info string position: \"moves\" expected after startpos, not e2e4"}},
        {good + " g8h8", {"info string illegal move: g8h8"}},    // Black's move, White to move
        {good + " e2e4 h2h3", {"info string illegal move: e2e4"}},
        {good + " a1a9", {"info string illegal move: a1a9"}},
        {good + " a1a8qq", {"info string illegal move: a1a8qq"}},
        {good + " A1A8", {"info string illegal move: A1A8"}},
    };
    Uci u;
    ASSERT_TRUE(u.start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_TRUE(u.reply("position " + good + "\n").empty());
        EXPECT_EQ(u.reply("position " + c.position + "\n"), c.reply);
        EXPECT_EQ(u.reply("go depth 3\n"), (std::vector<std::string>{
                      "info string no position: the last position command was refused", "bestmove 0000"}));
        EXPECT_EQ(u.reply("go infinite\n"), (std::vector<std::string>{
                      "info string no position: the last position command was refused", "bestmove 0000"}));
        EXPECT_TRUE(u.reply("ucinewgame\n").empty());   // a new game is no position either
        u.e.send("go depth 3");
        EXPECT_EQ(u.bestmove(), "bestmove 0000");
        EXPECT_TRUE(u.reply("position " + good + "\n").empty());
        u.e.send("go depth 3");
        EXPECT_EQ(u.bestmove(), "bestmove a1a8");
    }
    u.finish();
}

// Thousands of moves on one line (a knight dance, legal all along), the same list again
// with one move more, and a line beyond the reader's buffer.
TEST(Uci, LongMoveListsAndOverlongLines) {
    std::string dance;
    for (int i = 0; i < 1500; i++) dance += " g1f3 g8f6 f3g1 f6g8";
    Uci u;
    ASSERT_TRUE(u.start());
    EXPECT_TRUE(u.reply("position startpos moves" + dance + "\n").empty());
    EXPECT_TRUE(u.reply("position startpos moves" + dance + " e2e4\n").empty());
    EXPECT_TRUE(u.legal_after("startpos moves" + dance + " e2e4", "e7e5"));
    EXPECT_FALSE(u.legal_after("startpos moves" + dance + " e2e4", "e2e4"));
    u.e.send("position startpos moves" + dance + " e2e4");
    u.e.send("go depth 3");
    const std::string best = u.bestmove();
    EXPECT_TRUE(u.legal_after("startpos moves" + dance + " e2e4", move_of(best))) << best;
    std::string huge = "position startpos moves";
    while (huge.size() < 70000) huge += " g1f3 g8f6 f3g1 f6g8";
    EXPECT_EQ(u.reply(huge + "\n"), std::vector<std::string>{"info string line longer than 65535 characters ignored"});
    // At the limit: 65535 characters are one line, one more is too long; a zero byte reads as a blank.
    const std::vector<std::string> unknown{"info string unknown command: ucci"};
    EXPECT_EQ(u.reply(std::string(65535 - 4, ' ') + "ucci\n"), unknown);
    EXPECT_EQ(u.reply(std::string(65536 - 4, ' ') + "ucci\n"),
              std::vector<std::string>{"info string line longer than 65535 characters ignored"});
    EXPECT_TRUE(u.reply(std::string("ucci\0debug\n", 11)).empty());   // "debug", after a skipped word
    u.finish();
}

TEST(Uci, GoArgumentsInAnyCombinationAndOutOfRange) {
    struct Case {
        const char* go;
        std::vector<std::string> notes;   // info strings before the search
    };
    const Case cases[] = {
        {"go depth 2", {}},
        {"go nodes 3000", {}},
        {"go movetime 50", {}},
        {"go wtime 500 btime 500", {}},
        {"go wtime 3000 btime 3000 winc 20 binc 20 movestogo 5 depth 4 nodes 100000", {}},
        {"go btime 100 wtime 100 movetime 30 searchmoves e2e4 d2d4", {}},
        // One move asked for among several is searched: its value is what the GUI wants.
        {"go searchmoves e2e4 depth 2", {}},
        {"go searchmoves e2e5 d2d4 depth 2", {"info string searchmoves: illegal move e2e5"}},
        {"go depth -5", {"info string go: depth -5 out of range, 1 used"}},
        {"go depth 1000 movetime 100", {"info string go: depth 1000 out of range, 63 used"}},
        {"go wtime -200 btime 10 depth 3", {"info string go: wtime -200 out of range, 0 used"}},
        {"go wtime 99999999999999999999 depth 2", {"info string go: wtime 99999999999999999999 out of range, 2147483647 used"}},
        {"go wtime abc depth 2", {"info string go: wtime needs a number", "info string go: unknown argument abc"}},
        {"go movetime depth 2", {"info string go: movetime needs a number"}},
        {"go nodes 0 depth 2", {"info string go: nodes 0 out of range, 1 used"}},
        {"go depth 2 sideways", {"info string go: unknown argument sideways"}},
    };
    Uci u;
    ASSERT_TRUE(u.start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        u.e.send("position startpos");
        u.e.send(c.go);
        std::vector<std::string> got;
        const std::string best = u.bestmove(&got);
        ASSERT_TRUE(std::regex_match(best, best_line)) << best;
        EXPECT_EQ(info_strings(got), c.notes);
        EXPECT_TRUE(u.legal_after("startpos", move_of(best))) << best;
        const std::string searched = std::string(" ") + c.go + " ";
        const size_t at = searched.find(" searchmoves ");
        if (at != std::string::npos) {   // one of the moves listed
            EXPECT_NE(searched.find(" " + move_of(best) + " ", at), std::string::npos) << best;
        }
    }
    u.expect_mate("go mate 1");   // a mate search ends once it has found one
    u.finish();
}

// go infinite and go ponder give their move only after stop or ponderhit, also when
// their search ended by itself (one legal move); isready answers during the search.
TEST(Uci, InfiniteAndPonderWaitForStopOrPonderhit) {
    Uci u;
    ASSERT_TRUE(u.start());
    std::vector<std::string> got;
    u.e.send("position startpos moves e2e4");
    u.e.send("go infinite");
    ASSERT_TRUE(u.until("info depth 3", &got, true));
    u.e.send("isready");
    ASSERT_TRUE(u.until("readyok", &got));
    for (const std::string& l : got) EXPECT_NE(l.substr(0, 8), "bestmove") << l;
    u.e.send("stop");
    std::string best = u.bestmove();
    EXPECT_TRUE(u.legal_after("startpos moves e2e4", move_of(best))) << best;

    const char* one_move = "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1";   // Kxg2 only
    for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
        SCOPED_TRACE(go);
        u.e.send(one_move);
        u.e.send(go);
        got.clear();
        u.e.send("isready");
        ASSERT_TRUE(u.until("readyok", &got));
        for (const std::string& l : got) EXPECT_NE(l.substr(0, 8), "bestmove") << l;
        u.e.send(std::string(go) == "go infinite" ? "stop" : "ponderhit");
        // With the reply the table knows, when it knows one: a legal move of the black king.
        best = u.bestmove();
        EXPECT_EQ(best.substr(0, 13), "bestmove h1g2") << best;
        if (best.size() > 13) {
            EXPECT_EQ(best.substr(13, 8), " ponder ") << best;
            EXPECT_TRUE(u.legal_after("fen 7k/8/8/8/8/8/6q1/7K w - - 0 1 moves h1g2", best.substr(21))) << best;
        }
    }

    // Ponder hit: the search goes on as a timed one and ends by itself.
    u.e.send("position startpos moves e2e4 e7e5");
    u.e.send("go ponder wtime 2000 btime 2000 winc 10 binc 10");
    ASSERT_TRUE(u.until("info depth 3", &got, true));
    u.e.send("ponderhit");
    best = u.bestmove(nullptr, 10000);
    EXPECT_TRUE(u.legal_after("startpos moves e2e4 e7e5", move_of(best))) << best;

    // Ponder miss: stop, then the real position.
    u.e.send("position startpos moves e2e4 e7e5");
    u.e.send("go ponder wtime 2000 btime 2000");
    ASSERT_TRUE(u.until("info depth 3", &got, true));
    u.e.send("stop");
    ASSERT_TRUE(std::regex_match(u.bestmove(), best_line));
    u.e.send("position startpos moves e2e4 c7c5");
    u.e.send("go wtime 2000 btime 2000");
    best = u.bestmove(nullptr, 10000);
    EXPECT_TRUE(u.legal_after("startpos moves e2e4 c7c5", move_of(best))) << best;
    u.finish();
}

// Commands in the wrong state: no second search, no options during a search, stop and
// ponderhit without their search; none loses the next bestmove.
TEST(Uci, CommandsInTheWrongState) {
    Uci u;
    ASSERT_TRUE(u.start());
    EXPECT_EQ(u.reply("stop\n"), std::vector<std::string>{});
    EXPECT_EQ(u.reply("ponderhit\n"), std::vector<std::string>{"info string ponderhit without a ponder search"});
    EXPECT_EQ(u.reply("bogus\n"), std::vector<std::string>{"info string unknown command: bogus"});
    EXPECT_EQ(u.reply("e2e4\n"), std::vector<std::string>{"info string unknown command: e2e4"});
    EXPECT_EQ(u.reply("xyzzy debug on\n\n   \n"), std::vector<std::string>{});
    u.e.send("position startpos");
    u.e.send("go infinite");
    std::vector<std::string> got;
    ASSERT_TRUE(u.until("info depth 2", &got, true));
    got.clear();
    u.e.send("go depth 2");
    u.e.send("setoption name Hash value 1");
    u.e.send("bench 1");
    u.e.send("ponderhit");
    u.e.send("ucinewgame");
    u.e.send(std::string("position fen ") + mate_in_one);   // for the next search
    u.e.send("stop");
    const std::string best = u.bestmove(&got);
    EXPECT_EQ(info_strings(got), (std::vector<std::string>{"info string go not carried out: a search is running",
                                                           "info string setoption not carried out: a search is running",
                                                           "info string bench not carried out: a search is running",
                                                           "info string ponderhit without a ponder search"}));
    u.e.send("go depth 3");   // on the position sent during the search
    EXPECT_EQ(u.bestmove(), "bestmove a1a8");
    EXPECT_TRUE(u.legal_after("startpos", move_of(best))) << best;
    u.finish();
}

// The end of input during an endless search: its move, then the process ends.
TEST(Uci, EndOfInputEndsAnInfiniteSearch) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.e.send("position startpos");
    u.e.send("go infinite");
    std::vector<std::string> got;
    ASSERT_TRUE(u.until("info depth 2", &got, true));
    u.e.close_input();
    EXPECT_TRUE(std::regex_match(u.bestmove(), best_line));
    EXPECT_EQ(u.e.wait_exit(10000), 0);
}

// bench on the command line in an empty directory, at a small depth: the totals, and
// the same count from the bench command of a UCI session after a search.
TEST(Uci, BenchInAnEmptyDirectory) {
    EngineProcess e;
    ASSERT_TRUE(e.start(nullptr, {"bench", "3"}));
    const std::vector<std::string> lines = e.read_all(60000);
    EXPECT_EQ(e.wait_exit(), 0);
    ASSERT_GE(lines.size(), 5u);
    static const std::regex bench_line(R"(Bench: (\d+) nodes \d+ nps)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines.back(), m, bench_line)) << lines.back();
    const std::string nodes = m[1];
    EXPECT_EQ(lines[lines.size() - 3], "Nodes searched: " + nodes);
    EXPECT_EQ(lines[0].substr(0, 11), "Position 1/");

    EngineProcess bad;
    ASSERT_TRUE(bad.start(nullptr, {"bench", "deep"}));
    EXPECT_EQ(bad.read_all(), std::vector<std::string>{"bench: a depth of 1 to 63, not deep"});
    EXPECT_EQ(bad.wait_exit(), 1);

    Uci u;
    ASSERT_TRUE(u.start());
    u.e.send("position startpos");
    u.e.send("go depth 5");
    u.bestmove();
    // Lines sent during the bench wait for its end: they neither stop nor end it.
    u.e.send("bench 3");
    u.e.send("stop");
    u.e.send("isready");
    std::vector<std::string> got;
    ASSERT_TRUE(u.until("Bench: " + nodes + " nodes", &got, true, 60000));
    ASSERT_TRUE(u.until("readyok", &got));
    u.expect_mate();
    u.finish();
}

// Faults a hostile-input probe found, each with its exact lines.
// A byte-order mark before "uci" and carriage returns alone as line ends.
TEST(UciProbe, ByteOrderMarkAndCarriageReturns) {
    EngineProcess e;
    ASSERT_TRUE(e.start(ini));
    e.send_raw("\xEF\xBB\xBFuci\r");
    ASSERT_TRUE(e.wait_for("id name", wait_ms, nullptr, true));
    ASSERT_TRUE(e.wait_for("uciok"));
    e.send_raw(std::string("position fen ") + mate_in_one + "\rgo depth 2\r");
    ASSERT_TRUE(e.wait_for("bestmove a1a8"));
    e.send_raw("isready\r\n");
    std::string l;
    ASSERT_TRUE(e.read_line(l));
    EXPECT_EQ(l, "readyok");
    e.send_raw("quit\r");
    EXPECT_EQ(e.wait_exit(), 0);
}

// quit during a search: its bestmove first, then the end of the run.
TEST(UciProbe, QuitDuringASearchGivesItsBestmove) {
    for (const char* go : {"go depth 60", "go infinite", "go movetime 100000"}) {
        SCOPED_TRACE(go);
        Uci u;
        ASSERT_TRUE(u.start());
        u.e.send("position startpos");
        u.e.send(go);
        u.e.send("isready");
        ASSERT_TRUE(u.until("readyok"));
        u.e.send("quit");
        EXPECT_TRUE(std::regex_match(u.bestmove(), best_line));
        EXPECT_EQ(u.e.wait_exit(), 0);
    }
    Uci u;   // an endless search that has ended by itself waits for its stop: quit ends it too
    ASSERT_TRUE(u.start());
    u.e.send(std::string("position fen ") + mate_in_one);
    u.e.send("go infinite depth 2");
    ASSERT_TRUE(u.until("info depth 2", nullptr, true));
    u.e.send("quit");
    EXPECT_EQ(u.bestmove(), "bestmove a1a8");
    EXPECT_EQ(u.e.wait_exit(), 0);
}

TEST(UciProbe, BadBenchDepthIsAnInfoString) {
    Uci u;
    ASSERT_TRUE(u.start());
    EXPECT_EQ(u.reply("bench -5\n"), std::vector<std::string>{"info string bench: a depth of 1 to 63, not -5"});
    u.finish();
}

// depth N means N: one iteration of one ply, reported as such.
TEST(UciProbe, GoDepthOneSearchesOnePly) {
    Uci u;
    ASSERT_TRUE(u.start());
    u.e.send("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    u.e.send("go depth 1");
    std::vector<std::string> infos;
    ASSERT_TRUE(std::regex_match(u.bestmove(&infos), best_line));
    ASSERT_FALSE(infos.empty());
    for (const std::string& l : infos) {
        EXPECT_TRUE(std::regex_match(l, info_line)) << l;
        EXPECT_EQ(l.rfind("info depth 1 ", 0), 0u) << l;
    }
    u.finish();
}

// The last info line's node count of a search to the end.
int64_t nodes_of(const std::vector<std::string>& infos) {
    static const std::regex nodes(R"( nodes (\d+) )");
    std::smatch m;
    if (infos.empty() || !std::regex_search(infos.back(), m, nodes)) return -1;
    return std::stoll(m[1]);
}

// Clear Hash during a search is taken: the tables are emptied as it ends, so the same
// search afterwards counts the nodes of a search from empty tables.
TEST(UciProbe, ClearHashDuringASearchEmptiesTheTablesAtItsEnd) {
    Uci u;
    ASSERT_TRUE(u.start());
    const std::string position = "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    std::vector<std::string> infos;
    u.e.send(position);
    u.e.send("go depth 6");
    u.bestmove(&infos);
    const int64_t fresh = nodes_of(infos);
    ASSERT_GT(fresh, 0);
    u.e.send("go depth 6");   // from the filled tables: fewer nodes
    u.bestmove(&infos);
    EXPECT_LT(nodes_of(infos), fresh);
    u.e.send("setoption name Clear Hash");
    u.e.send("go depth 6");
    u.bestmove(&infos);
    EXPECT_EQ(nodes_of(infos), fresh);
    u.e.send("go infinite");
    ASSERT_TRUE(u.until("info depth 3", nullptr, true));
    u.e.send("setoption name Clear Hash");
    u.e.send("setoption name Hash value 2");
    u.e.send("stop");
    u.bestmove(&infos);
    EXPECT_EQ(info_strings(infos),
              std::vector<std::string>{"info string setoption not carried out: a search is running"});
    u.e.send("go depth 6");
    u.bestmove(&infos);
    EXPECT_EQ(nodes_of(infos), fresh);
    u.finish();
}

}  // namespace
