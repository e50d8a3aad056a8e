// Shared set-up for the board tests: tables built once, Searchers kept static.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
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

// Lines of a "FEN ;D<depth> <count>" file.
struct PerftLine {
    std::string fen;
    int depth;
    long long count;
};

inline std::vector<PerftLine> read_perft_lines(const std::string& path) {
    std::vector<PerftLine> out;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return out;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        char* semi = std::strstr(line, " ;D");
        if (!semi) continue;
        *semi = 0;
        PerftLine p{line, 0, 0};
        if (std::sscanf(semi + 3, "%d %lld", &p.depth, &p.count) == 2) out.push_back(p);
    }
    std::fclose(f);
    return out;
}
