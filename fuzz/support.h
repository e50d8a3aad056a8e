// What every fuzz target shares: a scratch directory of its own, quiet standard output,
// the input written to a file, and a check that stops the run as a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

inline char scratch[64];

inline int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

// libFuzzer reads its arguments after the targets have left the directory they were
// started in: inputs, corpus directories and artifact paths are made absolute, and
// crashes are written where the run started unless told otherwise.
inline void absolute_arguments(int* argc, char*** argv) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) std::abort();
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    bool artifact_prefix = false;
    for (int i = 0; i < *argc; i++) {
        std::string a = (*argv)[i];
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
            size_t n = std::strlen(flag);
            if (a.compare(0, n, flag) == 0) {
                if (flag[1] == 'a') artifact_prefix = true;
                if (a.size() > n && a[n] != '/') a = a.substr(0, n) + cwd + "/" + a.substr(n);
            }
        }
        if (i > 0 && !a.empty() && a[0] != '-' && a[0] != '/') a = std::string(cwd) + "/" + a;
        args.push_back(a);
    }
    if (!artifact_prefix) args.push_back(std::string("-artifact_prefix=") + cwd + "/");
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = int(args.size());
    *argv = pointers.data();
}

// The process works in a fresh directory, so that every file an input names (books,
// PGN, EPD files) stays there; it goes at the end of the run. In memory when there is
// a tmpfs: most targets write a file or two for every input.
inline void enter_scratch_dir(int* argc, char*** argv) {
    absolute_arguments(argc, argv);
    bool made = false;
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::snprintf(scratch, sizeof scratch, "%s/vorlane_fuzz_XXXXXX", base);
        if ((made = mkdtemp(scratch) != nullptr)) break;
    }
    if (!made || chdir(scratch) != 0) std::abort();
    std::atexit([] {
        if (chdir("/") == 0) nftw(scratch, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    });
}

// The engine's messages are not what is checked; libFuzzer reports on standard error.
inline void quiet_stdout() {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0) std::abort();
    close(null);
}

inline bool write_file(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// A broken promise of the code under test: reported with its reason, then a crash.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The text becomes standard input (a pipe, read to its end); false: no pipe to be had.
inline bool feed_stdin(const std::string& text) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    check(write(fds[1], text.data(), text.size()) == ssize_t(text.size()), "input pipe too small");
    close(fds[1]);
    dup2(fds[0], 0);
    close(fds[0]);
    return true;
}

}  // namespace fuzz
