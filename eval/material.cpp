// Stage 1 material terms: the balance table and the bishop pair.
#include "eval/eval_terms.h"

namespace {

void add_both(ScorePair* side, int colour, int mid, int end) {
    side[colour].mid += mid;
    side[colour].end += end;
}

// Black's piece codes lie six above White's, so the colour offset picks the right counter.
int minors(const Board& b, int colour) {
    return b.man_count[white_bishop + 6 * colour] + b.man_count[white_knight + 6 * colour];
}

}  // namespace

void material_terms(const Board& s, ScorePair side[2]) {
    int d = s.piece_material[white] - s.piece_material[black];
    int m = minors(s, white) - minors(s, black);
    // Only the first matching step counts, so the bonuses never add up; a lead of 1 with level
    // minors earns nothing.
    if (d >= 5) add_both(side, white, 200, 200);
    else if (d <= -5) add_both(side, black, 200, 200);
    else if (d == 3 || d == 4) add_both(side, white, 100, 75);
    else if (d == -3 || d == -4) add_both(side, black, 100, 75);
    else if (m >= 2) add_both(side, white, 50, 50);
    else if (m <= -2) add_both(side, black, 50, 50);
    else if (d == 2) add_both(side, white, 50, 50);
    else if (d == -2) add_both(side, black, 50, 50);

    for (int colour = white; colour <= black; ++colour) {
        if (s.man_count[white_bishop + 6 * colour] < 2) continue;
        int enemy = 6 * (1 - colour);
        int v = s.man_count[white_bishop + enemy] > 0 ? 50 : s.man_count[white_knight + enemy] > 0 ? 70 : 80;
        // Integer division: 50, 70 and 80 in the endgame become 33, 46 and 53 in the middlegame.
        add_both(side, colour, 2 * v / 3, v);
    }
}
