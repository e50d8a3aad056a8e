// UCI "position" and "ucinewgame". GUIs send the whole game again before every search;
// when it continues the game on the board, only its new moves are made, so the set-up's
// double time and the book window behave as in a game the engine plays move by move.
#include <cstring>

#include "board/board.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "driver/state.h"
#include "driver/uci_dialogue.h"
#include "search/clear_hash.h"

namespace {

constexpr int max_game_moves = 1 << 14;
constexpr int fen_size = 128;

// What the board holds: the set-up and the moves made since, as the last "position"
// gave them. Not valid after "ucinewgame" or a list too long to keep.
struct UciGame {
    bool valid = false;
    char setup[fen_size];          // "startpos" or the FEN text
    Move moves[max_game_moves];
    int count = 0;
    uint64_t key = 0;              // the board's key after them
};
UciGame game;
bool refused = false;

// A move word as the protocol writes it: e2e4, e1g1, e7e8q.
bool move_syntax(const char* w) {
    const size_t n = std::strlen(w);
    if (n != 4 && n != 5) return false;
    if (w[0] < 'a' || w[0] > 'h' || w[1] < '1' || w[1] > '8' || w[2] < 'a' || w[2] > 'h' || w[3] < '1' || w[3] > '8')
        return false;
    return n == 4 || std::strchr("qrbnQRBN", w[4]) != nullptr;
}

// The FEN's words up to "moves", each after one blank; false when there are more than
// the six fields (the caller names the text) or none.
bool read_fen(UciWords& w, char* fen, bool* moves_follow) {
    int length = 0, fields = 0;
    bool fits = true;
    *moves_follow = false;
    for (const char* word; (word = next_word(w));) {
        if (std::strcmp(word, "moves") == 0) {
            *moves_follow = true;
            break;
        }
        const int n = int(std::strlen(word));
        if (++fields > 6 || length + n + 2 > fen_size) fits = false;
        if (!fits) continue;
        if (length) fen[length++] = ' ';
        std::memcpy(fen + length, word, n);
        length += n;
    }
    fen[length] = 0;
    return fits && fields >= 4;
}

bool set_up(const char* setup) {
    if (std::strcmp(setup, "startpos") == 0) {
        new_game(main_board);
        return true;
    }
    return set_fen(main_board, setup);
}

// Plays the move word on the board; false (board unchanged) when it is no legal move.
bool play(const char* word, Move* played) {
    Move m = move_syntax(word) ? coord_to_move(word) : 0;
    if (!m || !complete_move(main_board, &m)) return false;
    do_move(main_board, m);
    keep_history_room(main_board);
    *played = m;
    return true;
}

// The board back to the set-up and the game's first n moves: the later ones taken back
// while the history holds them (a ponder miss replaces the last move), else set up again.
void rewind(int n) {
    const int back = game.count - n;
    if (back <= main_board.hply) {
        for (int i = 0; i < back; i++) undo_move(main_board);
        game.count = n;
        return;
    }
    set_up(game.setup);
    for (int i = 0; i < n; i++) {
        do_move(main_board, game.moves[i]);
        keep_history_room(main_board);
    }
    game.count = n;
}

bool is_move(const char* word, Move m) {
    char text[8];
    uci_move_text(m, text);
    return std::strcmp(word, text) == 0;
}

}  // namespace

// position startpos|fen FEN [moves m1 m2 ...]
void uci_position(UciWords& w) {
    refused = true;   // until the whole line has been taken
    char setup[fen_size];
    bool moves_follow = false;
    const char* kind = next_word(w);
    if (kind && std::strcmp(kind, "startpos") == 0) {
        std::strcpy(setup, "startpos");
        const char* next = next_word(w);
        if (next && std::strcmp(next, "moves") != 0) {
            info_string("position: \"moves\" expected after startpos, not %.40s", next);
            return;
        }
        moves_follow = next != nullptr;
    } else if (kind && std::strcmp(kind, "fen") == 0) {
        if (!read_fen(w, setup, &moves_follow) || !fen_is_valid(setup)) {
            info_string("illegal FEN: %.100s", setup);
            return;
        }
    } else {
        info_string("position: startpos or fen expected");
        return;
    }

    // While the list repeats the moves the board holds, they are skipped.
    bool same_game = game.valid && std::strcmp(game.setup, setup) == 0 && main_board.hash_key == game.key;
    if (!same_game) {
        std::strcpy(game.setup, setup);
        game.valid = true;
        game.count = 0;
        set_up(setup);
    }
    int index = 0;
    for (const char* word; moves_follow && (word = next_word(w));) {
        if (same_game && index < game.count) {
            if (is_move(word, game.moves[index])) {
                index++;
                continue;
            }
            rewind(index);   // the list leaves the game here
        }
        same_game = false;
        Move played;
        if (!play(word, &played)) {
            info_string("illegal move: %.40s", word);
            game.key = main_board.hash_key;
            return;
        }
        if (game.count < max_game_moves) game.moves[game.count++] = played;
        else game.valid = false;
        index++;
    }
    if (same_game && index < game.count) rewind(index);   // a shorter list: moves taken back
    game.key = main_board.hash_key;
    refused = false;
}

bool uci_position_refused() { return refused; }

void uci_new_game() {
    game.valid = false;
    clear_hash();
}
