// Set-up shared by the unit tests: the engine's tables, boards from FEN, legal moves and
// moves by their coordinates, a board's whole state, and the command runner.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/io.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "driver/interpreter.h"
#include "eval/eval.h"
#include "search/searcher.h"
#include "tests/epd_positions.h"

// The attack tables and the piece-square values, built once.
inline void init_test_tables() {
    static bool done = [] {
        init_attack_tables();
        build_pst();
        return true;
    }();
    (void)done;
}

// A fresh Searcher (one of a few static ones) set to a FEN.
inline Searcher& board_at(const char* fen, int slot = 0) {
    static Searcher pool[3];
    static bool ready[3];
    init_test_tables();
    Searcher& s = pool[slot];
    if (!ready[slot]) {
        init_searcher(s);
        ready[slot] = true;
    }
    s.ply = 0;
    s.current_node = &s.stack[0];
    if (!set_fen(s, fen)) ADD_FAILURE() << "rejected FEN " << fen;
    return s;
}

constexpr const char* start_position = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline std::string fen_of(const Board& b) {
    char buf[128];
    get_fen(b, buf);
    return buf;
}

// Squares of a piece list, head first.
inline std::vector<int> list_squares(const Board& b, int code) {
    std::vector<int> v;
    for (PieceNode* n = b.list_head[code]; n; n = n->next) v.push_back(n->square);
    return v;
}

// Legal moves by gen_all and the attack test, in generation order.
inline std::vector<Move> legal_moves(Searcher& s) {
    SearchNode& n = *s.current_node;
    n.count = 0;
    gen_all(s);
    const int count = n.count;
    Move all[max_moves];
    std::memcpy(all, n.moves, sizeof(Move) * count);
    std::vector<Move> legal;
    for (int i = 0; i < count; i++) {
        Move m = all[i];
        do_move(s, m);
        if (!attacked(s, s.player, king_square(s, s.opponent))) legal.push_back(m);
        undo_move(s);
    }
    return legal;
}

// The legal move of these coordinates ("e2e4", "e7e8q"), as the engine reads a move word; 0 if none.
inline Move legal_move(Searcher& s, const char* text) {
    Move m = coord_to_move(text);
    return m && complete_move(s, &m) ? m : 0;
}

// Plays moves given by their coordinates, separated by blanks.
inline void play_moves(Searcher& s, const char* moves) {
    std::istringstream in(moves);
    for (std::string word; in >> word;) {
        Move m = legal_move(s, word.c_str());
        ASSERT_NE(m, 0u) << word;
        do_move(s, m);
    }
}

// Everything a make/unmake pair must give back, list order included.
struct BoardState {
    std::vector<int> squares;
    std::vector<std::vector<int>> lists;
    std::vector<int64_t> fields;
    explicit BoardState(const Board& b) {
        for (int s = -48; s < 176; s++) squares.push_back(b.squares[s]);
        for (int c = 1; c <= 12; c++) lists.push_back(list_squares(b, c));
        fields = {b.player, b.opponent, b.castle, b.epsquare, b.fifty, b.hply, b.history_base,
                  b.pawn_count[0], b.pawn_count[1], b.piece_material[0], b.piece_material[1], b.men_total,
                  int64_t(b.occupied), int64_t(b.pieces_bb[0]), int64_t(b.pieces_bb[1]), int64_t(b.pawns_bb[0]),
                  int64_t(b.pawns_bb[1]), int64_t(b.hash_key), int64_t(b.pawn_hash_key), b.pst_sum[0][0],
                  b.pst_sum[0][1], b.pst_sum[1][0], b.pst_sum[1][1]};
        for (int c = 0; c < 14; c++) fields.push_back(b.man_count[c]);
        for (int s = 0; s < 128; s++)
            if (on_board(s)) fields.push_back(b.square_node[s]->square);
    }
    bool operator==(const BoardState&) const = default;
};

// Runs the text through parse_commands, as words split the engine's way, and gives back
// what it printed (and, when asked, what parse_commands returned).
inline std::string run_command(const std::string& text, bool* result = nullptr) {
    std::string copy = text;
    char* words[max_words];
    tokenize(copy.data(), words);
    testing::internal::CaptureStdout();
    bool r = parse_commands(words);
    if (result) *result = r;
    return testing::internal::GetCapturedStdout();
}
