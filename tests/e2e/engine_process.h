// Runs the built engine in a fresh temporary directory over pipes.
//
//   EngineProcess e;                         // makes the directory
//   e.write_file("book.dat", bytes);         // optional: files before the start
//   e.start("ht 1\n");                       // writes vorlane.ini (nullptr: none) and starts
//   e.send("protover 2");
//   std::string line;
//   ASSERT_TRUE(e.read_line(line));          // one output line, without its newline
//   ASSERT_TRUE(e.wait_for("feature done=1"));
//   e.send("quit");
//   EXPECT_EQ(e.wait_exit(), 0);
//
// The destructor kills a still running engine and removes the directory.
//
// Every wait ends at an event (a line, the end of output, the exit). Its timeout only
// stops a test that would otherwise hang, so it is generous: a sanitizer build on a
// loaded two-core machine may be slower than usual by a large factor.
#pragma once
#include <string>
#include <utility>
#include <sys/types.h>
#include <vector>

#ifndef ENGINE_PATH
#define ENGINE_PATH "vorlane"
#endif

// The whole content of a file (a fixture to copy into the engine's directory).
std::string file_bytes(const std::string& path);

constexpr int wait_ms = 60000;

class EngineProcess {
public:
    EngineProcess();
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    const std::string& dir() const { return dir_; }
    pid_t pid() const { return pid_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write_file(const std::string& name, const std::string& content);   // makes parent dirs
    bool file_exists(const std::string& name) const;
    std::string read_file(const std::string& name) const;

    // Before start: an environment variable for the engine (value nullptr: removed), and
    // its standard error into the file `name` of dir() (otherwise the test's own).
    void set_env(const std::string& name, const char* value);
    void stderr_to(const std::string& name);

    // Starts the engine in dir(); ini == nullptr leaves vorlane.ini out. False if the
    // process could not be started.
    bool start(const char* ini, const std::vector<std::string>& args = {}, const char* engine = ENGINE_PATH);

    void send(const std::string& line);   // writes the line and a newline
    void send_raw(const std::string& text);
    void close_input();                   // end of the engine's standard input

    // The next output line without its newline; false on timeout or end of output.
    bool read_line(std::string& line, int timeout_ms = wait_ms);
    // Reads until a line equal to `line` (or starting with it when prefix is set);
    // every line read before it goes to `before` when given.
    bool wait_for(const std::string& line, int timeout_ms = wait_ms, std::vector<std::string>* before = nullptr,
                  bool prefix = false);
    // Every line until the end of output (the process closed its side).
    std::vector<std::string> read_all(int timeout_ms = wait_ms);

    // Exit status once the process has ended; -1 on timeout or death by a signal.
    int wait_exit(int timeout_ms = wait_ms);

private:
    std::string dir_;
    pid_t pid_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    std::string pending_;
    bool eof_ = false;
    int status_ = -2;
    std::vector<std::pair<std::string, std::string>> env_;   // value "\x01": removed
    std::string stderr_file_;
};
