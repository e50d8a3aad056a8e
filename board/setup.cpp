// Board storage, FEN set-up and writer, rebuild of derived fields, board copy.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/search_records.h"

// Converts between FEN text and a board and keeps the derived state in step. set_fen writes
// squares, side, castling, en-passant square and counters, and rebuild then derives piece lists,
// bitboards, sums and hash keys from them, so it has to run after them. A Board holds pointers
// into its own arrays: init_board_storage must run first, and copy_board translates links instead
// of copying them. last_fen, setup_flag and last_book_ply are globals, so setting up one board
// changes them for all.
uint64_t square_mask[128];
// On-board cells [sq] hold one table and the off-board cells [sq + 8] a second; rebuild adds them
// into pst_sum[colour][0] and [1].
int32_t pst[14][128];   // filled by build_pst (eval/pst.cpp)
PstPair pst_pair[14][128];   // filled by pack_pst, which build_pst calls
char last_fen[128];
int32_t setup_flag = 0;
int32_t last_book_ply = 0;

namespace {

constexpr const char* start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Each piece code owns 64 consecutive keys: code 7 on 0x74 takes 7 * 64 + 60 = 508.
inline uint64_t piece_key(Piece c, Square s) { return hash_keys[c * 64 + sq64(s)]; }

int letter_code(char ch) {
    const char* p = std::strchr("KQRBNPkqrbnp", ch);
    // strchr also finds the terminating zero, hence the test of ch. 'k' stands at index 6 and
    // gives 7, black_king.
    return ch && p ? int(p - "KQRBNPkqrbnp") + 1 : 0;
}

// An en-passant square needs the pawn that just stepped over it, else a capture
// there would remove a man that does not exist.
int sane_epsquare(const Board& b, int ep) {
    if (ep == 0 || !on_board(ep)) return 0;
    int dir = pawn_dir[b.player];   // the capturing side's step
    int expected_rank = b.player == white ? 5 : 2;
    // With White to move and e6 (0x54) given, e6 and e7 (0x64) must be empty and e5 (0x44) must
    // hold a black pawn, code 12.
    if (rank_of(ep) != expected_rank || b.squares[ep] != empty || b.squares[ep + dir] != empty ||
        b.squares[ep - dir] != b.opponent * 6 + pawn)
        return 0;
    return ep;
}

// Check information of the set-up position, as make would have written it.
void find_setup_checks(Board& b) {
    UndoRecord& r = b.setup_record;
    std::memset(&r, 0, sizeof r);
    if (!b.list_head[b.player * 6 + king]) return;
    Square j = king_square(b, b.player);
    Square found[2];
    int n = 0;
    for (int code = b.opponent * 6 + 1; code <= b.opponent * 6 + 6 && n < 2; code++)
        for (PieceNode* node = b.list_head[code]; node && n < 2; node = node->next) {
            Square s = node->square;
            if (!(attack_vector(j - s).bits & attack_bit[code])) continue;
            int t = piece_type[code];
            // The vector test ignores men in between, so sliders also need a clear line; king,
            // knight and pawn attacks cannot be blocked.
            if ((t == queen || t == rook || t == bishop) && (between[sq64(s)][sq64(j)] & b.occupied)) continue;
            found[n++] = s;
        }
    // checks stays 0 without a checker, is 2 for one and 3 for two. In a double check the move's
    // from square carries the first checker and check_square the second.
    if (n == 1) {
        r.checks = 2;
        r.check_square = found[0];
    } else if (n == 2) {
        r.checks = 3;
        r.move = make_move(found[0], found[0], b.squares[found[0]]);
        r.check_square = found[1];
    }
}

}  // namespace

void init_board_storage(Board& b) {
    // Three guard ranks of 16 lie on either side of the 128 cells (48 + 128 + 48 = 224), so
    // indices from -48 to 175 stay inside the array and a step off the board reads guard.
    b.squares = b.square_store + 48;
    for (int i = 0; i < 224; i++) b.square_store[i] = guard;
    for (int s = 0; s < 128; s++) {
        if (on_board(s)) b.squares[s] = empty;
        b.node_store[s] = {s, nullptr, nullptr};
        b.square_node[s] = &b.node_store[s];
    }
    for (PieceNode*& h : b.list_head) h = nullptr;
    b.player = white;
    b.opponent = black;
    b.hply = 0;
    b.history_base = 0;
    b.castle = 0;
    const int none[4] = {-1, -1, -1, -1};
    set_castling(b, none);
}

bool set_fen(Searcher& s, const char* text) {
    // Refused before anything is written, so a bad text leaves the board and last_fen as they
    // were.
    if (!fen_is_valid(text)) return false;
    // The game record keeps the text as given; one too long for it (counters with
    // leading zeros, trailing blanks) is written again from the board below.
    const bool text_fits = std::strlen(text) < sizeof last_fen;
    if (text_fits) std::strcpy(last_fen, text);
    for (int sq = 0; sq < 128; sq++)
        if (on_board(sq)) s.squares[sq] = empty;

    const char* p = text;
    for (int rank = 7; rank >= 0; rank--) {
        // For "4P3" the digit moves file to 4, the pawn lands there and file becomes 5, then 3
        // makes it 8 and ends the rank. The separator behind it is skipped below.
        for (int file = 0; file <= 7 && *p; p++) {
            if (int code = letter_code(*p)) s.squares[rank * 16 + file++] = code;
            else if (*p >= '1' && *p <= '8') file += *p - '0';
        }
        if (*p) p++;
    }
    if (*p == 'w' || *p == 'W') s.player = white;
    else if (*p == 'b' || *p == 'B') s.player = black;
    s.opponent = 1 - s.player;
    for (int i = 0; i < 2 && *p; i++) p++;

    BackRanks back;
    for (int colour = 0; colour < 2; colour++)
        for (int f = 0; f < 8; f++) {
            // Only a side's own kings and rooks on its home rank are passed on as letters; any
            // other man reads as 0.
            const Piece c = s.squares[home_rank[colour] + f];
            back[colour][f] = c == colour * 6 + king || c == colour * 6 + rook ? piece_letters[c] : 0;
        }
    int rook_file[4];
    read_castling(p, back, chess960, rook_file);
    s.castle = 0;
    // Index i follows the bit order of CastleRight: files {7, -1, -1, 0} give 1 | 8 = 9,
    // white_short and black_long.
    for (int i = 0; i < 4; i++)
        if (rook_file[i] >= 0) s.castle |= 1 << i;
    set_castling(s, rook_file);

    if (*p) p++;
    int ep = 0;
    if (*p == '-') p++;
    else if (p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8') {
        ep = (p[1] - '1') * 16 + (p[0] - 'a');
        p += 2;
    }
    s.epsquare = sane_epsquare(s, ep);

    if (*p) p++;
    long fifty = 0, fullmove = 1;
    if (*p) {
        char* end;
        fifty = std::strtol(p, &end, 10);
        if (end != p) {
            p = end;
            long n = std::strtol(p, &end, 10);
            if (end != p) fullmove = n;
        } else {
            fifty = 0;
        }
    }
    if (fifty < 0) fifty = 0;
    if (fifty > 10000) fifty = 10000;
    if (fullmove < 1) fullmove = 1;
    if (fullmove > 100000) fullmove = 100000;
    s.fifty = int32_t(fifty);
    s.hply = 0;
    // Half-moves played before the set-up: move 12 with Black to move gives 2 * 11 + 1 = 23.
    s.history_base = int32_t(2 * (fullmove - 1) + s.player);
    rebuild(s);
    if (!text_fits) get_fen(s, last_fen);
    return true;
}

void new_game(Searcher& s) { set_fen(s, start_fen); }

void pack_pst() {
    // Setting bit 3 reaches the second table: cell 0x34 is paired with 0x3c.
    for (int c = 0; c < 14; c++)
        for (Square s = 0; s < 128; s++) pst_pair[c][s] = PstPair{int16_t(pst[c][s]), int16_t(pst[c][s | 8])};
}

void rebuild(Searcher& s) {
    s.ply = 0;
    s.current_node = &s.stack[0];
    std::memset(s.pst_sum, 0, sizeof s.pst_sum);
    for (int c = 0; c < 2; c++) {
        s.pawn_count[c] = s.piece_material[c] = 0;
        s.pieces_bb[c] = s.pawns_bb[c] = 0;
    }
    for (int& m : s.man_count) m = 0;
    s.men_total = 0;
    s.occupied = 0;
    s.hash_key = s.pawn_hash_key = 0;
    for (int c = 1; c <= 12; c++) s.list_head[c] = nullptr;

    for (Square sq = 0; sq < 128; sq++) {
        if (!on_board(sq)) continue;
        PieceNode* node = s.square_node[sq];
        *node = {sq, nullptr, nullptr};
        Piece c = s.squares[sq];
        if (c == empty) continue;
        int colour = piece_colour(c);
        // Men are pushed at the head while squares ascend, so each list runs from the highest
        // square down to the lowest.
        node->next = s.list_head[c];
        if (node->next) node->next->prev = node;
        s.list_head[c] = node;
        s.hash_key ^= piece_key(c, sq);
        if (piece_type[c] == pawn) {
            s.pawn_hash_key ^= piece_key(c, sq);
            s.pawn_count[colour]++;
            s.pawns_bb[colour] |= square_mask[sq];
        } else {
            // Pawns count in neither piece_material nor pieces_bb. A king is in pieces_bb but adds
            // 0 to the material.
            s.piece_material[colour] += piece_value[c];
            s.pieces_bb[colour] |= square_mask[sq];
        }
        s.occupied |= square_mask[sq];
        s.pst_sum[colour][0] = int16_t(s.pst_sum[colour][0] + pst[c][sq]);
        s.pst_sum[colour][1] = int16_t(s.pst_sum[colour][1] + pst[c][sq + 8]);
        s.man_count[c]++;
        s.men_total++;
    }
    if (s.epsquare) s.hash_key ^= ep_key(s.epsquare);
    s.hash_key ^= castle_key(s.castle);
    // Reads the lists and occupied, so it must follow the loop above.
    find_setup_checks(s);
    last_book_ply = s.hply;
    setup_flag = 1;
}

void get_fen(const Board& b, char* buffer) {
    char* out = buffer;
    for (int rank = 7; rank >= 0; rank--) {
        int gap = 0;
        for (int file = 0; file < 8; file++) {
            Piece c = b.squares[rank * 16 + file];
            if (c == empty) {
                gap++;
                continue;
            }
            if (gap) *out++ = char('0' + gap);
            gap = 0;
            *out++ = piece_letters[c];
        }
        if (gap) *out++ = char('0' + gap);
        if (rank) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = b.player == white ? 'w' : 'b';
    *out++ = ' ';
    write_castling(b, out);
    out += std::strlen(out);
    *out++ = ' ';
    if (b.epsquare) {
        *out++ = char('a' + file_of(b.epsquare));
        *out++ = char('1' + rank_of(b.epsquare));
    } else {
        *out++ = '-';
    }
    int gp = game_ply(b);
    // Inverse of the history_base formula in set_fen: 23 with Black to move gives 22 / 2 + 1 = 12.
    int fullmove = (b.player == black ? gp - 1 : gp) / 2 + 1;
    // The limit assumes that the caller's buffer holds 128 bytes.
    std::snprintf(out, 128 - (out - buffer), " %d %d", b.fifty, fullmove);
}

void copy_board(Searcher& target, const Searcher& source) {
    for (Square sq = 0; sq < 128; sq++)
        if (on_board(sq)) target.squares[sq] = source.squares[sq];
    // Translates a link by its square into the target's node. Null and anything else outside the
    // source's node_store becomes null; the comparison uses integers because ordering unrelated
    // pointers is not defined.
    auto map = [&](const PieceNode* n) -> PieceNode* {
        auto at = reinterpret_cast<uintptr_t>(n), first = reinterpret_cast<uintptr_t>(source.node_store);
        if (at < first || at >= first + sizeof source.node_store) return nullptr;
        return target.square_node[n->square];
    };
    for (Square sq = 0; sq < 128; sq++) {
        if (!on_board(sq)) continue;
        const PieceNode* from = source.square_node[sq];
        PieceNode* to = target.square_node[sq];
        to->square = sq;
        to->prev = map(from->prev);
        to->next = map(from->next);
    }
    for (int c = 1; c <= 12; c++) target.list_head[c] = map(source.list_head[c]);
    target.player = source.player;
    target.opponent = source.opponent;
    target.castle = source.castle;
    std::memcpy(target.castle_ways, source.castle_ways, sizeof target.castle_ways);
    std::memcpy(target.castle_keep, source.castle_keep, sizeof target.castle_keep);
    target.epsquare = source.epsquare;
    target.fifty = source.fifty;
    target.hply = source.hply;
    target.history_base = source.history_base;
    target.ply = source.ply;
    target.hash_key = source.hash_key;
    target.pawn_hash_key = source.pawn_hash_key;
    target.occupied = source.occupied;
    for (int c = 0; c < 2; c++) {
        target.pieces_bb[c] = source.pieces_bb[c];
        target.pawns_bb[c] = source.pawns_bb[c];
        target.pst_sum[c][0] = source.pst_sum[c][0];
        target.pst_sum[c][1] = source.pst_sum[c][1];
        target.pawn_count[c] = source.pawn_count[c];
        target.piece_material[c] = source.piece_material[c];
    }
    for (int c = 0; c < 14; c++) target.man_count[c] = source.man_count[c];
    target.men_total = source.men_total;
    target.current_node = &target.stack[target.ply];
    target.setup_record = source.setup_record;
    // The records' list links must name the target's own nodes.
    int n = source.hply < max_history ? source.hply + 1 : max_history;
    for (int i = 0; i < n; i++) {
        UndoRecord& r = target.history[i];
        r = source.history[i];
        // Only a capture's link is followed; for other moves the field is cleared.
        r.captured_prev = move_is_capture(r.move) ? map(r.captured_prev) : nullptr;
        r.promoted_prev = move_is_promotion(r.move) ? map(r.promoted_prev) : nullptr;
    }
}

void setup_searched() { setup_flag = 0; }

void book_window_from(const Board& b) { last_book_ply = b.hply; }

// Lets a caller save both globals and put them back around work that sets up positions, since
// rebuild overwrites them.
SetupMarks setup_marks() { return {setup_flag, last_book_ply}; }

void restore_setup_marks(const SetupMarks& m) {
    setup_flag = m.setup_flag;
    last_book_ply = m.last_book_ply;
}

// Drops the oldest records once hply passes the limit, keeping fifty + 2 of them, capped at half
// the limit. If hply is 900 and 12 are kept, 888 go: hply becomes 12 and history_base grows by
// 888, so their sum is unchanged. last_book_ply shifts equally and may turn negative.
void keep_history_room(Board& b) {
    if (b.hply <= history_keep_limit) return;
    int keep = b.fifty + 2;
    if (keep > history_keep_limit / 2) keep = history_keep_limit / 2;
    int drop = b.hply - keep;
    std::memmove(&b.history[0], &b.history[drop], sizeof(UndoRecord) * keep);
    b.hply = keep;
    b.history_base += drop;
    last_book_ply -= drop;
}
