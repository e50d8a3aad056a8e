// Endgame bitbases through the outside probing library.
#pragma once
#include <atomic>
#include <cstdint>

struct Searcher;

extern char egbb_path[256];        // where the bitbase files are read
extern char egbb_library_dir[256]; // the library's directory: egbb_path at the first load
extern int32_t egbb_cache_size;   // megabytes
extern std::atomic<int32_t> egbb_load_type;   // read by every search thread
extern std::atomic<int32_t> egbb_loaded;

using ProbeEgbbFn = int (*)(int player, int w_king, int b_king, int piece1, int square1, int piece2,
                            int square2, int piece3, int square3);
using LoadEgbbFn = void (*)(char* path, int cache_size, int load_options);
extern ProbeEgbbFn probe_egbb;

constexpr int egbb_name_size = 264;   // the library's path: directory, separator, file name

// The library's scores: 0 a draw, a win for the side to move in d plies
// bitbase_win_base - d, a loss in d plies its negative (d below 254).
constexpr int bitbase_win_base = 2999;
// The distance in plies of a probe score: + a win, - a loss, 0 a draw or no table score.
inline int bitbase_plies(int score) {
    if (score > bitbase_win_base - 254 && score <= bitbase_win_base) return bitbase_win_base - score;
    if (score < -(bitbase_win_base - 254) && score >= -bitbase_win_base) return -(bitbase_win_base + score);
    return 0;
}

extern std::atomic<bool> bitbase_loader_started;
extern std::atomic<bool> bitbases_ready;   // the loader has finished (loaded or not)

void start_bitbase_loader();   // starts the loader thread; it sets bitbases_ready at its end
void wait_for_bitbases();      // until bitbases_ready, in 100 ms steps
// The tables loaded again (a new path or cache size): none is probed until the loader ends.
void reload_bitbases();
void bitbase_loader();
int load_bitbases(const char* directory, int cache_bytes);   // bitbase/loader.cpp
// The library of `directory`, its files read from `data_directory`.
int load_bitbases_from(const char* directory, const char* data_directory, int cache_bytes);
// False (and *score 99999) when the position is not covered or the library's answer is
// junk: a score off the table's scale, or "mated" where the side to move has a move.
bool probe_bitbases(Searcher& s, int* score);   // bitbase/probe.cpp
extern std::atomic<int64_t> egbb_rejected;      // the junk answers so far
bool search_probe_loaded(Searcher& s, int ply_limit, int* score);
// Asked at every node: without bitbases the answer must cost no call. Up to ply_limit
// (the search's egbb_ply_limit) only after moves that change the material or the pawns.
inline bool search_probe(Searcher& s, int ply_limit, int* score) {
    return egbb_loaded.load(std::memory_order_relaxed) == 1 && search_probe_loaded(s, ply_limit, score);
}

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
constexpr const char* egbb_library_name = "knotlib64.so";
#else
constexpr const char* egbb_library_name = "knotlib.so";
#endif
