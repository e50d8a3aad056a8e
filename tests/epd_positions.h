// EPD files for the tests and the benchmarks: the positions' four FEN fields, and the
// depth counts of perft lines ("FEN ;D1 20 ;D2 400", also written "; D2").
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Placement, side, castling and en passant of every line that has them, joined by blanks.
inline std::vector<std::string> epd_positions(const std::string& path) {
    std::vector<std::string> fens;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return fens;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::istringstream in(line);
        std::string fen, word;
        int n = 0;
        for (; n < 4 && in >> word; n++) fen += (n ? " " : "") + word;
        if (n == 4) fens.push_back(fen);
    }
    std::fclose(f);
    return fens;
}

struct PerftCount {
    int depth;
    long long count;
    bool operator==(const PerftCount&) const = default;
};

struct PerftLine {
    std::string fen;                  // the text before the first ';', trailing blanks cut
    std::vector<PerftCount> counts;   // in the order of the line
};

inline std::vector<PerftLine> read_perft_lines(const std::string& path) {
    std::vector<PerftLine> out;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return out;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        char* semi = std::strchr(line, ';');
        if (!semi) continue;
        PerftLine p;
        p.fen.assign(line, semi);
        while (!p.fen.empty() && p.fen.back() == ' ') p.fen.pop_back();
        for (char* at = semi; at; at = std::strchr(at + 1, ';')) {
            char* d = at + 1 + std::strspn(at + 1, " ");
            if (*d != 'D') break;
            char* end;
            PerftCount c{int(std::strtol(d + 1, &end, 10)), 0};
            c.count = std::strtoll(end, nullptr, 10);
            p.counts.push_back(c);
        }
        if (!p.counts.empty()) out.push_back(p);
    }
    std::fclose(f);
    return out;
}
