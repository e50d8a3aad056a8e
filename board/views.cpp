// Console views of the position: board, history, legal moves, and the mirror image.
#include "board/notation.h"

#include "base/io.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/search_records.h"

namespace {

struct SquareName {
    char text[3];
    explicit SquareName(Square s) : text{char('a' + file_of(s)), char('1' + rank_of(s)), 0} {}
};

void print_move_fields(Move m) {
    print_std("%s %s %c %c %c ep = %d cst=%d", SquareName(move_from(m)).text, SquareName(move_to(m)).text,
              piece_letters[move_piece(m)], piece_letters[move_captured(m)], piece_letters[move_promotion(m)],
              int(m & ep_flag), int(m & castle_flag));
}

inline Piece other_colour(Piece c) { return c == empty ? empty : c <= 6 ? c + 6 : c - 6; }

Move mirror_move(Move m) {
    return make_move(move_from(m) ^ 0x70, move_to(m) ^ 0x70, other_colour(move_piece(m)),
                     other_colour(move_captured(m)), other_colour(move_promotion(m)), m & (ep_flag | castle_flag));
}

void mirror_position(Searcher& s) {
    for (Square sq = 0; sq < 64; sq++) {
        if (!on_board(sq)) continue;
        Piece low = s.squares[sq], high = s.squares[sq ^ 0x70];
        s.squares[sq] = other_colour(high);
        s.squares[sq ^ 0x70] = other_colour(low);
    }
    int p = s.player;
    s.player = s.opponent;
    s.opponent = p;
    if (s.epsquare) s.epsquare ^= 0x70;
    s.castle = ((s.castle & 3) << 2) | ((s.castle >> 2) & 3);
    int rook_file[4];
    for (int i = 0; i < 4; i++) rook_file[i] = file_of(s.castle_ways[i ^ 2].rook_from);
    set_castling(s, rook_file);
    rebuild(s);
}

}  // namespace

void print_board(const Board& b) {
    print_std("\n");
    for (int rank = 7; rank >= 0; rank--) {
        char row[10];
        for (int file = 0; file < 8; file++) row[file] = piece_letters[b.squares[rank * 16 + file]];
        row[8] = 0;
        print_std("\t%s\n", row);
    }
    char fen[128];
    get_fen(b, fen);
    print_std("%s\n", fen);
}

void print_history(const Board& b) {
    for (int i = 0; i < b.hply; i++) {
        const UndoRecord& r = b.history[i];
        print_std("%d. ", i);
        print_move_fields(r.move);
        print_std(" cst=%d ep=%s fif=%d chk=%d hkey 0x%016llx\n", r.castle, SquareName(r.epsquare).text, r.fifty,
                  r.checks, static_cast<unsigned long long>(r.hash_key));
    }
}

void print_moves(Searcher& s) {
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    for (int i = 0; i < node.count; i++) {
        Move m = node.moves[i];
        do_move(s, m);
        bool bad = attacked(s, s.player, king_square(s, s.opponent));
        undo_move(s);
        if (bad) continue;
        print_move_fields(m);
        print_std("\n");
    }
}

// The moves since the set-up are taken back, the set-up position is mirrored and
// the mirrored moves are made again, so the history stays true to the board and
// mirroring twice gives back the same Board.
void mirror_board(Searcher& s) {
    const int n = s.hply;
    static thread_local Move moves[max_history];
    bool replay = true;
    for (int i = 0; i < n; i++) {
        moves[i] = s.history[i].move;
        if (!moves[i]) replay = false;   // a null move cannot be taken back outside the search
    }
    if (!replay) {
        s.history_base += s.hply;
        s.hply = 0;
        mirror_position(s);
        return;
    }
    while (s.hply) undo_move(s);
    mirror_position(s);
    for (int i = 0; i < n; i++) do_move(s, mirror_move(moves[i]));
    book_window_from(s);   // as a set-up of the mirrored position would
}
