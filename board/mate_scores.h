// Mate scores: a mate (and a bitbase result) scores by its distance from the root, so
// the search, the table, the bitbase probe and both protocols' output convert alike.
#pragma once
#include "board/types.h"

constexpr int mate_score = 20000;
constexpr int win_ply = 40;   // a mate one ply farther off scores this much less

// What a result found at this ply of the search loses against one found at the root.
constexpr int ply_distance(int ply) { return win_ply * (ply + 1); }

// The score of the side to move when it is mated at this ply.
constexpr int mated_at(int ply) { return win_ply * ply - (mate_score - win_ply); }
static_assert(mated_at(3) == ply_distance(3) - mate_score);

// No score above this can be reached from this ply: an alpha above it has already won.
constexpr int mate_ceiling(int ply) { return mate_score - win_ply * ply; }

// Beyond +-distance_scored a score is a mate or a bitbase result: the table keeps it
// counted from its own node and gives it back counted from the root of the probing search.
constexpr int distance_scored = 3000;
constexpr int to_table_score(int score, int ply) {
    if (score > distance_scored) return score + ply_distance(ply);
    if (score < -distance_scored) return score - ply_distance(ply);
    return score;
}
constexpr int from_table_score(int score, int ply) {
    if (score > distance_scored) return score - ply_distance(ply);
    if (score < -distance_scored) return score + ply_distance(ply);
    return score;
}

// Beyond +-mate_bound a score is a mate within the search's reach (17440).
constexpr int mate_bound = mate_score - win_ply * max_ply;
// A mate's distance in plies from the root plus one: score > mate_bound, the side to move
// mates; score < -mate_bound, it is mated.
constexpr int plies_to_mate(int score) { return (mate_score - score) / win_ply; }
constexpr int plies_to_mated(int score) { return (mate_score + score) / win_ply; }
