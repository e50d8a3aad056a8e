// Legal replies to a check, from the check information that make recorded.
#include "board/gen_util.h"
#include "board/movegen.h"

namespace {

template <int me>
void evasions(Searcher& s) {
    constexpr int opp = me ^ 1, base = me * 6;
    constexpr Piece pawn_code = base + pawn;
    constexpr int up = pawn_dir[me];
    SearchNode& node = *s.current_node;
    MoveSink out(node);
    const int32_t* sq = s.squares;
    const Square j = king_square(s, me);
    const UndoRecord& r = last_record(s);

    // Checker square, the checking line(s) and the number of checkers. Only a
    // slider's line matters; a line step points from the checker toward j.
    auto line_of = [&](Square c) { return is_slider(sq[c]) ? attack_vector(j - c).step : 0; };
    Square checker = 0;
    int line = 0, second_line = 0, checkers = 1;
    switch (r.checks) {
        case 1: checker = move_to(r.move); line = line_of(checker); break;
        case 2: checker = r.check_square; line = line_of(checker); break;
        case 3:
            checker = move_to(r.move);
            line = line_of(checker);
            second_line = line_of(r.check_square);
            checkers = 2;
            break;
        default:
            checker = move_from(r.move);
            line = attack_vector(j - checker).step;
            second_line = line_of(r.check_square);
            checkers = 2;
            break;
    }

    for (int d : queen_dirs) {
        Square to = j + d;
        Piece c = sq[to];
        if (c == guard || d == line || d == second_line) continue;
        if (c != empty && piece_colour(c) == me) continue;
        if (attacked(s, opp, to)) continue;
        out.add(make_move(j, to, base + king, c));
    }
    if (checkers == 2) {
        out.done(node);
        return;
    }

    auto free = [&](Square from) { return pin_direction(s, from, me) == 0; };
    constexpr int last_rank = me == white ? 7 : 0, fourth = me == white ? 3 : 4;
    const Piece victim = sq[checker];
    if (line)
        for (Square x = j - line; x != checker; x -= line) {
            Square from = x - up;
            if (sq[from] == pawn_code) {
                if (!free(from)) continue;
                if (rank_of(x) == last_rank) add_promotions(out, from, x, me, empty);
                else out.add(make_move(from, x, pawn_code));
            } else if (sq[from] == empty && rank_of(x) == fourth && sq[from - up] == pawn_code && free(from - up)) {
                out.add(make_move(from - up, x, pawn_code));
            }
        }
    const Square takers[2] = {me == white ? checker - 17 : checker + 17, me == white ? checker - 15 : checker + 15};
    for (Square from : takers) {
        if (sq[from] != pawn_code || !free(from)) continue;
        if (rank_of(checker) == last_rank) add_promotions(out, from, checker, me, victim);
        else out.add(make_move(from, checker, pawn_code, victim));
    }
    if (Square ep = s.epsquare) {
        Square stepped = ep - up;
        if (checker == stepped || (between[sq64(j)][sq64(checker)] & square_mask[ep])) {
            const Square ep_takers[2] = {me == white ? ep - 17 : ep + 17, me == white ? ep - 15 : ep + 15};
            for (Square from : ep_takers) {
                if (sq[from] != pawn_code) continue;
                Move m = make_move(from, ep, pawn_code, opp * 6 + pawn, empty, ep_flag);
                // is_illegal also catches the rank through both pawns.
                if (free(from) && free(stepped) && !is_illegal(s, m)) out.add(m);
            }
        }
    }
    for (Piece code : {base + knight, base + bishop, base + rook, base + queen})
        for (PieceNode* n = s.list_head[code]; n; n = n->next) {
            Square from = n->square;
            // The pin test only for a man that reaches a square of the line: most reach none.
            int is_free = -1;
            auto may_move = [&] {
                if (is_free < 0) is_free = free(from);
                return is_free != 0;
            };
            if (line)
                for (Square x = j - line; x != checker; x -= line)
                    if (reaches(s, code, from, x) && may_move()) out.add(make_move(from, x, code));
            if (reaches(s, code, from, checker) && may_move()) out.add(make_move(from, checker, code, victim));
        }
    out.done(node);
}

}  // namespace

void gen_evasions(Searcher& s) {
    if (s.player == white) evasions<white>(s);
    else evasions<black>(s);
}
