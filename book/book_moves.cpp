// Book moves: every legal move's resulting position looked up, scored and drawn from.
#include <cstdlib>

#include "base/io.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/search_records.h"
#include "book/book.h"

namespace {

struct BookSlot {
    BookEntry entry;
    Move move;
    int total;
    bool found;
};

}  // namespace

// Works on the moves already in the current node and does not test their legality; show_book
// filters them first. Returns 0 when no move scores above zero.
Move get_book_move(Searcher& s) {
    SearchNode& node = *s.current_node;
    int side = s.player;
    // Static storage is shared by all calls, so two calls must not overlap.
    static BookSlot slots[max_moves];
    int n = node.count < max_moves ? node.count : max_moves;
    int64_t grand_total = 0;
    bool any_found = false;
    for (int i = 0; i < n; i++) {
        BookSlot& slot = slots[i];
        slot = BookSlot{BookEntry{0, 0, 0, 0, 0}, node.moves[i], 0, false};
        push_move(s, slot.move);
        // side was read before the move was made, so the section searched is that of the side
        // moving, as in build_book. A drawn position is not looked up and counts as not found.
        if (!is_draw(s) && find_entry(s.hash_key, side, &slot.entry)) {
            slot.found = true;
            slot.total = slot.entry.wins + slot.entry.losses + slot.entry.draws;
            any_found = true;
        }
        pop_move(s);
        grand_total += slot.total;
    }
    // Most played first. A later move must beat best strictly, so equal scores go to the move
    // played more.
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (slots[j].total > slots[i].total) std::swap(slots[i], slots[j]);

    if (any_found) print_std("  Move   Played     +        -        =     Learn  Sortv\n");
    int best = 0;
    Move chosen = 0;
    for (int i = 0; i < n; i++) {
        const BookSlot& slot = slots[i];
        if (!slot.found) continue;
        const BookEntry& e = slot.entry;
        int sortv = 0;
        float total = float(slot.total);
        // A record without games (not made by a build) scores nothing.
        if (slot.total > 0) {
            int score = (100 * e.wins + 50 * e.draws) / slot.total;
            // With 6 wins, 2 draws and 2 losses out of 40 games over all moves, score is 70; at
            // learn 100 this gives 70 * 10 / 40, cut to 17.
            sortv = int(float(score) * (total / float(grand_total)) * (float(e.learn) / 100.0f));
        }
        if (sortv != 0) {
            // Adds 0 to 15 at random, so close scores vary in order; the 64-bit product cannot
            // overflow. A score of 0 gets no bonus and is never chosen.
            sortv += int(int64_t(std::rand()) * 15 / 2147483647);
            if (sortv > best) {
                best = sortv;
                chosen = slot.move;
            }
        }
        float pw = 0, pl = 0, pd = 0;
        if (slot.total > 0) {
            pw = 100.0f * float(e.wins) / total;
            pl = 100.0f * float(e.losses) / total;
            pd = 100.0f * float(e.draws) / total;
        }
        char text[16];
        move_to_long(slot.move, text);
        print_std("%6s %8d %7.2f%% %7.2f%% %7.2f%% %6d %6d\n", text, slot.total, pw, pl, pd, int(e.learn), sortv);
    }
    return chosen;
}

void show_book(Searcher& s) {
    SearchNode& node = *s.current_node;
    node.count = 0;
    gen_all(s);
    int legal = 0;
    for (int i = 0; i < node.count; i++) {
        Move m = node.moves[i];
        push_move(s, m);
        // After push_move the side that moved is s.opponent, so its king is the one tested.
        bool ok = !attacked(s, s.player, king_square(s, s.opponent));
        pop_move(s);
        if (ok) node.moves[legal++] = m;
    }
    node.count = legal;
    get_book_move(s);
}
