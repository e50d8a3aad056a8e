// Talks to a UCI engine over pipes: used to take reference perft counts and times
// from Debian's stockfish (run as an outside oracle only).
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct UciPipe {
    pid_t pid = -1;
    FILE* to = nullptr;
    FILE* from = nullptr;

    bool start(const char* path) {
        int in[2], out[2];
        if (access(path, X_OK) != 0 || pipe(in) != 0 || pipe(out) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(path, path, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to = fdopen(in[1], "w");
        from = fdopen(out[0], "r");
        send("uci");
        return wait_for("uciok", nullptr) && ready();
    }
    void send(const char* line) {
        std::fprintf(to, "%s\n", line);
        std::fflush(to);
    }
    // Reads lines until one starts with `prefix`; copies it out when asked.
    bool wait_for(const char* prefix, std::string* line) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, from))
            if (!std::strncmp(buf, prefix, std::strlen(prefix))) {
                if (line) *line = buf;
                return true;
            }
        return false;
    }
    bool ready() {
        send("isready");
        return wait_for("readyok", nullptr);
    }
    // Leaves at `depth` from the position and the seconds the count took (-1 on failure).
    long long perft(const std::string& fen, int depth, double* seconds = nullptr) {
        send(("position fen " + fen).c_str());
        if (!ready()) return -1;
        auto t0 = std::chrono::steady_clock::now();
        send(("go perft " + std::to_string(depth)).c_str());
        std::string line;
        if (!wait_for("Nodes searched:", &line)) return -1;
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return std::atoll(line.c_str() + std::strlen("Nodes searched:"));
    }
    void stop() {
        if (pid <= 0) return;
        send("quit");
        std::fclose(to);
        std::fclose(from);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};
