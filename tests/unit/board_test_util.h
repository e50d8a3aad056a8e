// Shared set-up for the board tests: tables built once, Searchers kept static.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/searcher.h"

inline void board_tables() {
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
    board_tables();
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
    std::vector<Move> all(n.moves, n.moves + n.count), legal;
    for (Move m : all) {
        do_move(s, m);
        if (!attacked(s, s.player, king_square(s, s.opponent))) legal.push_back(m);
        undo_move(s);
    }
    return legal;
}
