// Leaf counts of an outside UCI engine's "go perft" (Debian's stockfish, run as an
// oracle only), through the one UCI driver, tools/uci_engine.py.
#pragma once
#include <cstdio>
#include <string>

#ifndef UCI_DRIVER
#define UCI_DRIVER "tools/uci_engine.py"
#endif

// Leaves at `depth` from the position, and the seconds the fastest of `runs` counts took
// (-1 on failure).
inline long long uci_perft(const char* engine, const std::string& fen, int depth, double* seconds = nullptr,
                           int runs = 1) {
    std::string command = std::string("python3 '" UCI_DRIVER "' perft '") + engine + "' " + std::to_string(depth) +
                          " '" + fen + "' " + std::to_string(runs) + " 2> /dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    long long leaves = -1;
    double s = 0;
    if (std::fscanf(p, "%lld %lf", &leaves, &s) != 2) leaves = -1;
    if (pclose(p) != 0) leaves = -1;
    if (seconds) *seconds = s;
    return leaves;
}
