// FEN set-up: any text to the validation and the set-up. A refused text leaves the board
// as it was; an accepted position survives its own FEN, every legal move made and taken
// back, a perft of depth 2 and its mirror image taken twice, and it scores as its mirror
// image does; under standard rules and Chess960's.
#include <cstring>

#include "board/movegen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "search/perft.h"
#include "engine_support.h"

namespace {

constexpr size_t max_text = 600;

void same_position(const Board& a, const Board& b, const char* what) {
    char fa[128], fb[128];
    get_fen(a, fa);
    get_fen(b, fb);
    fuzz::check(std::strcmp(fa, fb) == 0 && a.hash_key == b.hash_key && a.pawn_hash_key == b.pawn_hash_key, what);
}

void one_text(const char* text) {
    Searcher& s = fuzz::own_board(0);
    Searcher& before = fuzz::own_board(1);
    new_game(s);
    new_game(before);
    bool valid = fen_is_valid(text);
    bool set = set_fen(s, text);
    fuzz::check(valid == set, "fen_is_valid and set_fen disagree");
    if (!set) {
        same_position(s, before, "a refused FEN changed the board");
        return;
    }

    char fen[128];
    get_fen(s, fen);
    fuzz::check(set_fen(before, fen), "the FEN of an accepted position is refused");
    same_position(s, before, "the FEN of a position sets up another one");

    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    Move moves[max_moves];
    int n = node.count;
    std::memcpy(moves, node.moves, sizeof(Move) * size_t(n));
    for (int i = 0; i < n; i++) {
        do_move(s, moves[i]);
        if (!attacked(s, s.player, king_square(s, s.opponent))) {
            char after[128];
            get_fen(s, after);   // every position a legal move reaches has a FEN
            (void)evaluate(s, eval_full);
        }
        undo_move(s);
        same_position(s, before, "a move taken back left another position");
    }
    (void)perft_count(s, 2, false);
    same_position(s, before, "perft left another position");
    int score = evaluate(s, eval_full);
    mirror_board(s);
    int mirrored = evaluate(s, eval_full);
    mirror_board(s);
    same_position(s, before, "the mirror image of the mirror image is another position");
    fuzz::check(score == mirrored, "a position and its mirror image score differently");
}

}  // namespace

// Each text under standard rules and under Chess960's (both castling field forms).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > max_text) return 0;
    char text[max_text + 1];
    std::memcpy(text, data, size);
    text[size] = 0;
    for (bool rules : {false, true}) {
        chess960 = rules;
        one_text(text);
    }
    chess960 = false;
    return 0;
}
