// UCI output of the search: info lines from the thinking record and the progress of a
// long iteration, move texts, scores.
#include <cctype>
#include <cstdio>

#include "board/mate_scores.h"
#include "board/notation.h"
#include "driver/state.h"
#include "driver/uci.h"
#include "driver/uci_dialogue.h"
#include "hash/tt.h"
#include "search/search_hooks.h"

namespace {

// "cp N", or "mate M" in moves (negative: the side to move is mated).
void score_text(int score, char* text, size_t size) {
    if (score > mate_bound) {
        const int plies = plies_to_mate(score);   // the mated side's ply, plus one
        std::snprintf(text, size, "mate %d", (plies + 1) / 2);
    } else if (score < -mate_bound) {
        const int plies = plies_to_mated(score);
        std::snprintf(text, size, "mate %d", -(plies / 2));
    } else {
        std::snprintf(text, size, "cp %d", score);
    }
}

// A covered bitbase root shows the table's distance as a mate (unless the search has
// found a mate of its own).
void table_mate_text(int plies, char* text, size_t size) {
    std::snprintf(text, size, "mate %d", plies > 0 ? (plies + 1) / 2 : -(-plies / 2));
}

// The score of a thinking line.
void line_score_text(const ThinkingLine& t, char* text, size_t size) {
    const bool search_mate = t.score > mate_bound || t.score < -mate_bound;
    if (t.table_plies && !search_mate) table_mate_text(t.table_plies, text, size);
    else score_text(t.score, text, size);
}

// A move given without a search (the line of depth 1): why. The root list is made: one
// move left (the only legal one, or the bitbases' choice), or more and a book move.
void print_answer(const ThinkingLine& t) {
    char move[8], score[24];
    uci_move_text(t.pv[0], move);
    line_score_text(t, score, sizeof score);
    if (t.answer == answer_bitbase_move) info_string("bitbase move %s score %s", move, score);
    else if (t.answer == answer_book_move) info_string("book move %s", move);
    else info_string("only move %s", move);
}

}  // namespace

// Castling in Chess960 by the game board: its castling rooks are the search's too.
void uci_move_text(Move m, char* text) {
    move_to_uci(main_board, m, text);
    for (char* p = text; *p; p++) *p = char(std::tolower(static_cast<unsigned char>(*p)));
}

void print_uci_thinking(const ThinkingLine& t) {
    if (t.answer) print_answer(t);
    char line[max_ply * 6 + 256];
    char score[24];
    line_score_text(t, score, sizeof score);
    const int32_t ms = t.time > 0 ? t.time : 0;
    const long long nps = ms > 0 ? (long long)(t.nodes * 1000 / ms) : 0;
    char multipv[24] = "";
    if (t.multipv > 0) std::snprintf(multipv, sizeof multipv, " multipv %d", t.multipv);
    int length = std::snprintf(line, sizeof line, "info depth %d seldepth %d%s score %s%s nodes %lld nps %lld time %d hashfull %d tbhits %lld pv",
                               t.depth, t.seldepth > t.depth ? t.seldepth : t.depth, multipv, score,
                               t.bound == lower ? " lowerbound" : t.bound == upper ? " upperbound" : "",
                               (long long)t.nodes, nps, ms, tt_hashfull(), (long long)t.tbhits);
    for (int i = 0; i < t.pv_length; i++) {
        char move[8];
        uci_move_text(t.pv[i], move);
        length += std::snprintf(line + length, sizeof line - length, " %s", move);
    }
    print_reserved("%s\n", line);
}

void print_uci_progress(const ProgressLine& p) {
    if (p.move) {
        char move[8];
        uci_move_text(p.move, move);
        print_reserved("info depth %d currmove %s currmovenumber %d\n", p.depth, move, p.move_number);
        return;
    }
    const long long nps = p.time > 0 ? (long long)(p.nodes * 1000 / p.time) : 0;
    print_reserved("info nodes %lld nps %lld time %d hashfull %d\n", (long long)p.nodes, nps, p.time, tt_hashfull());
}
