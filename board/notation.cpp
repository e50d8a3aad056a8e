// Move texts: coordinate and long algebraic output, coordinate and SAN input.
#include "board/notation.h"

#include <cctype>
#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/search_records.h"

namespace {

// Writes two characters and no terminator, and returns the place after them, so calls can be
// nested and the caller ends the text.
inline char* put_square(char* out, Square s) {
    *out++ = char('a' + file_of(s));
    *out++ = char('1' + rank_of(s));
    return out;
}

inline bool is_file(char c) { return c >= 'a' && c <= 'h'; }
inline bool is_rank(char c) { return c >= '1' && c <= '8'; }

// Type of a piece letter from "_KQRBNPkqrbnpZ", or -1 for any other character.
int letter_type(char c) {
    // strchr also finds the terminating zero of its string, so a zero character is sorted out
    // first and gives -1.
    const char* p = c ? std::strchr(piece_letters, c) : nullptr;
    return p ? piece_type[p - piece_letters] : -1;
}

// The file a castling token ("O-O", "O-O-O", also with zeros or small letters) sends the
// king to, or -1 for any other text.
int castle_token_file(const char* text) {
    // Whole texts are compared, so "O-O-O" is not taken for "O-O"; any check sign must be cut off
    // before the call.
    for (const char* t : {"O-O", "o-o", "0-0"})
        if (!std::strcmp(text, t)) return file_g;
    for (const char* t : {"O-O-O", "o-o-o", "0-0-0"})
        if (!std::strcmp(text, t)) return file_c;
    return -1;
}

const char* castle_name(Move m) { return file_of(move_to(m)) == file_c ? "O-O-O" : "O-O"; }

// Makes m, tests whether the mover's king is attacked, unmakes it.
bool leaves_king_attacked(Board& b, Move m) {
    // do_move hands the turn over, so afterwards b.player is the side that could capture the king
    // and b.opponent is the mover.
    do_move(b, m);
    bool bad = attacked(b, b.player, king_square(b, b.opponent));
    undo_move(b);
    return bad;
}

}  // namespace

void move_to_coord(Move m, char* buffer) {
    char* out = put_square(put_square(buffer, move_from(m)), move_to(m));
    if (move_is_promotion(m)) *out++ = piece_letters[piece_type[move_promotion(m)]];
    *out = 0;
}

void move_to_long(Move m, char* buffer) {
    char* out = buffer;
    if (chess960 && move_is_castle(m)) {
        std::strcpy(buffer, castle_name(m));
        return;
    }
    int t = piece_type[move_piece(m)];
    if (t != pawn) *out++ = piece_letters[t];
    out = put_square(out, move_from(m));
    *out++ = move_is_capture(m) ? 'x' : '-';
    out = put_square(out, move_to(m));
    if (move_is_promotion(m)) {
        *out++ = '=';
        *out++ = piece_letters[piece_type[move_promotion(m)]];
    }
    *out = 0;
}

// The result holds only the squares and an uncoloured promotion type, with piece and captured man
// left 0; complete_move finds the full move from it.
Move coord_to_move(const char* text) {
    char t[5] = {0, 0, 0, 0, 0};
    // Copying stops at the terminator, so a short text leaves zeros in t, which fail the file and
    // rank tests below.
    for (int i = 0; i < 5 && text[i]; i++) t[i] = text[i];
    // Only the two files and the promotion letter can be capitals; the cast keeps negative char
    // values away from tolower.
    for (int i : {0, 2, 4}) t[i] = char(std::tolower(static_cast<unsigned char>(t[i])));
    if (!is_file(t[0]) || !is_rank(t[1]) || !is_file(t[2]) || !is_rank(t[3])) return 0;
    // Squares count 16 per rank: "e2" gives 1 * 16 + 4 = 20 and "e4" gives 3 * 16 + 4 = 52.
    Square from = (t[1] - '1') * 16 + (t[0] - 'a'), to = (t[3] - '1') * 16 + (t[2] - 'a');
    int promo = 0;
    switch (t[4]) {
        case 'q': promo = queen; break;
        case 'r': promo = rook; break;
        case 'b': promo = bishop; break;
        case 'n': promo = knight; break;
    }
    return make_move(from, to, 0, 0, promo);
}

Square castle_rook_square(const Board& b, Move m) { return b.castle_ways[castle_index(m)].rook_from; }

void move_to_uci(const Board& b, Move m, char* buffer) {
    if (!chess960 || !move_is_castle(m)) return move_to_coord(m, buffer);
    put_square(put_square(buffer, move_from(m)), castle_rook_square(b, m))[0] = 0;
}

void move_to_xboard(Move m, char* buffer) {
    if (!chess960 || !move_is_castle(m)) return move_to_coord(m, buffer);
    std::strcpy(buffer, castle_name(m));
}

// Overwrites the move list of the current node; *move changes only on success.
int complete_move(Searcher& s, Move* move) {
    Move partial = *move;
    Piece promo = move_promotion(partial);
    // The partial move carries a piece type, while generated moves carry a coloured code, which is
    // 6 higher for black.
    if (promo) promo += 6 * s.player;
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    for (int i = 0; i < node.count; i++) {
        Move m = node.moves[i];
        // In Chess960 castling is written as the king taking its own rook.
        const Square to = chess960 && move_is_castle(m) ? castle_rook_square(s, m) : move_to(m);
        if (move_from(m) != move_from(partial) || to != move_to(partial) || move_promotion(m) != promo)
            continue;
        // Squares and promotion already single out one move, so an illegal match ends the search
        // instead of trying further moves.
        if (leaves_king_attacked(s, m)) return 0;
        *move = m;
        return 1;
    }
    return 0;
}

int castle_token_move(Searcher& s, const char* text, Move* move) {
    // Passing this test also bounds the text to five characters and a terminator, which fit in
    // token.
    if (castle_token_file(text) < 0) return 0;
    char token[8];   // parse_san writes into its text
    std::strcpy(token, text);
    return parse_san(s, token, move);
}

// Shortens text in place and reads it from the end, then takes the first legal generated move that
// fits. The current node's move list is overwritten; *move is set only on success.
int parse_san(Searcher& s, char* text, Move* move) {
    if (char* cut = std::strchr(text, '+')) *cut = 0;
    else if (char* mate = std::strchr(text, '#')) *mate = 0;

    Square target;
    const int castle_file = castle_token_file(text);
    const bool castle = castle_file >= 0;
    int type = pawn, promo = 0, file = -1, rank = -1;
    if (castle) {
        target = home_rank[s.player] + castle_file;
        type = king;
    } else {
        // The text is cut at '=' once the letter is read, so that the target square becomes its
        // last two characters.
        if (char* eq = std::strchr(text, '=')) {
            promo = letter_type(eq[1]);
            if (promo <= 0) return 0;
            *eq = 0;
        }
        // For "Nbxd7" the target is 6 * 16 + 3 = 99; then 'x' is dropped, 'b' gives file 1 and 'N'
        // is left for the piece type.
        size_t n = std::strlen(text);
        if (n < 2 || !is_file(text[n - 2]) || !is_rank(text[n - 1])) return 0;
        target = (text[n - 1] - '1') * 16 + (text[n - 2] - 'a');
        n -= 2;
        if (n && text[n - 1] == 'x') n--;
        if (n && is_file(text[n - 1])) file = text[--n] - 'a';
        // In "Qh4e1" the '4' stops the file test above, gives rank 3 here, and leaves 'h' to the
        // second file test.
        if (n && is_rank(text[n - 1])) rank = text[--n] - '1';
        // A square given in full ("Qh4e1") names the file before the rank.
        if (n && file < 0 && is_file(text[n - 1])) file = text[--n] - 'a';
        if (n) {
            // A pawn move such as "exd5" has no characters left by now and keeps the preset pawn
            // type.
            int t = letter_type(text[n - 1]);
            if (t >= 0) type = t;
        }
    }

    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    for (int i = 0; i < node.count; i++) {
        Move m = node.moves[i];
        if (move_to(m) != target || piece_type[move_piece(m)] != type) continue;
        // Types are compared here, not coloured codes, so promo needs no colour added as in
        // complete_move.
        if (promo && piece_type[move_promotion(m)] != promo) continue;
        // Castling tokens and castling moves only match each other.
        if (move_is_castle(m) != castle) continue;
        if (file >= 0 && file_of(move_from(m)) != file) continue;
        if (rank >= 0 && rank_of(move_from(m)) != rank) continue;
        // An illegal candidate is passed over, not final: when two knights reach the square and
        // one is pinned, the text may name no file and the other knight is found.
        if (leaves_king_attacked(s, m)) continue;
        *move = m;
        return 1;
    }
    return 0;
}
