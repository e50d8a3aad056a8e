// Engine process over pipes, for end-to-end tests.
#include "tests/e2e/engine_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs a child process in its own temporary directory and talks to it line by line through two
// pipes. The constructor makes the directory and start launches the program in it; set_env and
// stderr_to count only if called before that. Output collects in pending_ until read_line cuts a
// line from it, and wait_for and read_all loop over read_line, so all three consume one stream.
// status_ stays -2 until wait_exit has reaped the child. Deadlines use the steady clock, so
// setting the system time does not move them.
int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EngineProcess::EngineProcess() {
    std::signal(SIGPIPE, SIG_IGN);   // an engine that quit must not kill the test
    char pattern[] = "/tmp/vorlane_e2e_XXXXXX";
    // mkdtemp fills in the X's in place. If it fails dir_ stays empty, which makes start refuse
    // and the destructor skip the removal.
    if (char* d = mkdtemp(pattern)) dir_ = d;
}

EngineProcess::~EngineProcess() {
    if (to_engine_ >= 0) close(to_engine_);
    if (from_engine_ >= 0) close(from_engine_);
    // Once wait_exit has reaped the child its pid may belong to another process, so the kill is
    // only for status_ still at -2.
    if (pid_ > 0 && status_ == -2) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

void EngineProcess::write_file(const std::string& name, const std::string& content) {
    std::filesystem::path p(path(name));
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << content;
}

bool EngineProcess::file_exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

std::string EngineProcess::read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool EngineProcess::start(const char* ini, const std::vector<std::string>& args, const char* engine) {
    if (dir_.empty() || pid_ > 0) return false;
    if (ini) write_file("vorlane.ini", ini);
    int in_pipe[2], out_pipe[2];
    // dup2 does not copy the close-on-exec flag, so of these pipes only descriptors 0 and 1
    // survive the exec. Without the flag an engine started later would inherit this one's input
    // pipe, and close_input would no longer end that input.
    if (pipe2(in_pipe, O_CLOEXEC) != 0) return false;
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(engine));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(out_pipe[1]);
        // An ignored signal stays ignored across exec, so the constructor's setting is undone for
        // the engine.
        signal(SIGPIPE, SIG_DFL);
        if (chdir(dir_.c_str()) != 0) _exit(127);
        for (const auto& [name, value] : env_) {
            if (value == "\x01") unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        if (!stderr_file_.empty()) {
            int fd = open(stderr_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, 2);
        }
        // execv does not search PATH, and a relative engine path is resolved after the chdir, from
        // dir_. A failure here shows up as exit status 127 from wait_exit, as the parent's start
        // has already returned true.
        execv(engine, argv.data());
        _exit(127);
    }
    // The parent has to drop the child's ends: while it held out_pipe[1] itself, reading would
    // never reach the end of output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    to_engine_ = in_pipe[1];
    from_engine_ = out_pipe[0];
    return true;
}

void EngineProcess::set_env(const std::string& name, const char* value) {
    // The marker keeps removal apart from an empty value, which sets the variable to "".
    env_.emplace_back(name, value ? value : "\x01");
}

void EngineProcess::stderr_to(const std::string& name) { stderr_file_ = path(name); }

void EngineProcess::send_raw(const std::string& text) {
    size_t done = 0;
    while (to_engine_ >= 0 && done < text.size()) {
        // A pipe may take only part of the text, so the loop goes on from done.
        ssize_t n = write(to_engine_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

void EngineProcess::send(const std::string& line) { send_raw(line + "\n"); }

void EngineProcess::close_input() {
    if (to_engine_ >= 0) close(to_engine_);
    to_engine_ = -1;
}

bool EngineProcess::read_line(std::string& line, int timeout_ms) {
    int64_t deadline = now_ms() + timeout_ms;
    for (;;) {
        // Buffered lines are served before the deadline is checked. If one read brings "ab\ncd",
        // this call returns "ab" and "cd" waits for its newline.
        size_t nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        // Output that ends without a newline still counts as one last line; the call after it
        // returns false.
        if (eof_) {
            if (pending_.empty()) return false;
            line = pending_;
            pending_.clear();
            return true;
        }
        int64_t left = deadline - now_ms();
        if (left <= 0 || from_engine_ < 0) return false;
        pollfd p{from_engine_, POLLIN, 0};
        int r = poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char buffer[4096];
        ssize_t n = read(from_engine_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            eof_ = true;
        else
            pending_.append(buffer, size_t(n));
    }
}

bool EngineProcess::wait_for(const std::string& wanted, int timeout_ms, std::vector<std::string>* before,
                             bool prefix) {
    int64_t deadline = now_ms() + timeout_ms;
    std::string line;
    for (;;) {
        int64_t left = deadline - now_ms();
        // Each read gets only the time that is left, so a stream of other lines cannot extend the
        // total wait.
        if (left <= 0 || !read_line(line, int(left))) return false;
        if (prefix ? line.rfind(wanted, 0) == 0 : line == wanted) return true;
        if (before) before->push_back(line);
    }
}

std::vector<std::string> EngineProcess::read_all(int timeout_ms) {
    std::vector<std::string> lines;
    int64_t deadline = now_ms() + timeout_ms;
    std::string line;
    for (;;) {
        int64_t left = deadline - now_ms();
        if (left <= 0 || !read_line(line, int(left))) break;
        lines.push_back(line);
    }
    return lines;
}

int EngineProcess::wait_exit(int timeout_ms) {
    if (pid_ <= 0) return -1;
    if (status_ == -2) {
        int64_t deadline = now_ms() + timeout_ms;
        for (;;) {
            int status;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            // A timeout leaves status_ at -2, so a later call can wait again, while a death by
            // signal is stored as -1.
            if (now_ms() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return status_;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
