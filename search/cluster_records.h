// The messages between the cluster's processes as plain records, and their checks. No MPI
// here: the records are built and checked the same in every build (and tested there).
#pragma once
#include <cstddef>
#include <cstdint>
#include "board/types.h"

struct Searcher;
struct SearchRequest;

constexpr uint32_t cluster_magic = 0x31434c56;   // "VLC1"
enum ClusterKind : uint32_t {
    msg_settings = 1,   // process 0 to the others: commands (tables, threads, bitbases)
    msg_search = 2,     // process 0: search this position until stopped
    msg_stop = 3,       // process 0: the search of search_id ends
    msg_clear = 4,      // process 0: empty the tables
    msg_quit = 5,       // process 0: the engine ends
    msg_report = 6,     // the others to process 0: nodes of a search
    msg_entries = 7,    // anyone to anyone: table entries
};

struct ClusterHeader {
    uint32_t magic;
    uint32_t kind;
    uint32_t search_id;
    uint32_t count;   // entries of msg_entries, else 0
};

constexpr int cluster_settings_size = 1024;
struct ClusterSettings {
    ClusterHeader h;
    char text[cluster_settings_size];   // zero-terminated commands
};

// A search request (search/request.h) as it travels: its fields in fixed-size words
// (no hooks: they are the receiver's own), and the position. The moves since the last
// capture or pawn move are enough for the draw test.
constexpr int cluster_history_moves = 128;
struct ClusterSearch {
    ClusterHeader h;
    int32_t mode;             // SearchMode
    int32_t use_bitbases;     // 0 or 1
    int64_t node_limit;
    int32_t mate_limit;
    int32_t moves_per_control, increment, time_left, opp_time_left, fixed_time, fixed_depth, moves_to_go,
        clock_reserve, depth_with_clock;
    int32_t move_count;       // moves played from fen to the root
    int32_t root_move_count;  // root moves to search ("searchmoves"); 0 all
    int32_t excluded_count;   // root moves never searched
    int32_t lines;            // best lines (MultiPV)
    char fen[128];
    Move moves[cluster_history_moves];
    Move root_moves[max_moves];
    Move excluded[max_moves];
};

// The others' progress in a search: nodes so far and their last finished iteration
// (depth 0: none yet), whose move process 0 may play when it got less deep itself.
struct ClusterReport {
    ClusterHeader h;
    int64_t nodes;
    int64_t dropped;   // messages the sender dropped so far
    int32_t depth;     // plies of the last finished iteration
    int32_t score;
    Move move, ponder;   // its principal variation's first two moves (ponder 0: none)
};

struct ClusterEntry {
    uint64_t key;
    uint64_t data;   // the table's data word
    uint32_t side;
    uint32_t reserved;
};
constexpr int cluster_batch = 512;
struct ClusterEntries {
    ClusterHeader h;
    ClusterEntry e[cluster_batch];
};
inline size_t entries_size(uint32_t count) { return offsetof(ClusterEntries, e) + size_t(count) * sizeof(ClusterEntry); }

constexpr size_t cluster_max_message = sizeof(ClusterSearch) > sizeof(ClusterEntries) ? sizeof(ClusterSearch)
                                                                                        : sizeof(ClusterEntries);

// The kind of a received message of `size` bytes from process `source`, checked by its
// magic, kind, exact size and direction for a process of rank `me`; 0: drop it.
uint32_t check_message(const void* bytes, size_t size, int source, int me);

// Process 0's request for the search of s that q asks for (the position since the last
// irreversible move).
void make_search_request(ClusterSearch& m, const Searcher& s, const SearchRequest& q, uint32_t search_id);
// The message's request into q (no hooks, no book, thinking lines not printed) and its
// position set up on s, every field in its range and every move checked as legal; false:
// a bad message, to be dropped (s may have been changed).
bool set_up_request(Searcher& s, SearchRequest& q, const ClusterSearch& m);
// Another process's line for the request m, checked in m's root position: *move and
// *reply become the generator's words (reply 0 when it is not a legal answer); false when
// the move is not legal there (or m is bad).
bool legal_line(const ClusterSearch& m, Move* move, Move* reply);
