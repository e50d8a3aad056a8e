// UCI output of the search: info lines from the thinking record, move texts, scores.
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

// A move given without a search (the line of depth 1): why. The root list is made: one
// move left (the only legal one, or the bitbases' choice), or more and a book move.
void print_answer(const ThinkingLine& t) {
    char move[8], score[24];
    uci_move_text(t.pv[0], move);
    score_text(t.score, score, sizeof score);
    if (t.answer == answer_bitbase_move) info_string("bitbase move %s score %s", move, score);
    else if (t.answer == answer_book_move) info_string("book move %s", move);
    else info_string("only move %s", move);
}

}  // namespace

void uci_move_text(Move m, char* text) {
    move_to_coord(m, text);
    for (char* p = text; *p; p++) *p = char(std::tolower(static_cast<unsigned char>(*p)));
}

void print_uci_thinking(const ThinkingLine& t) {
    if (t.depth <= 1) print_answer(t);
    char line[max_ply * 6 + 256];
    char score[24];
    score_text(t.score, score, sizeof score);
    const int32_t ms = t.time > 0 ? t.time : 0;
    const long long nps = ms > 0 ? (long long)(t.nodes * 1000 / ms) : 0;
    int length = std::snprintf(line, sizeof line, "info depth %d seldepth %d score %s%s nodes %lld nps %lld time %d hashfull %d pv",
                               t.depth, t.seldepth > t.depth ? t.seldepth : t.depth, score,
                               t.bound == lower ? " lowerbound" : t.bound == upper ? " upperbound" : "",
                               (long long)t.nodes, nps, ms, tt_hashfull());
    for (int i = 0; i < t.pv_length; i++) {
        char move[8];
        uci_move_text(t.pv[i], move);
        length += std::snprintf(line + length, sizeof line - length, " %s", move);
    }
    print_reserved("%s\n", line);
}
