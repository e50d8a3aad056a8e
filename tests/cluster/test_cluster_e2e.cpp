// The cluster build through mpirun: two processes joined by tcp only (no shared memory),
// both dialogues (fixed depth, timed move, move now, pondering with hit and miss,
// analysis, quit ending every process), a process killed mid-search, and one process
// under mpirun behaving as the engine started on its own.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace {

const char* ini = "ht 8\neht 1\npht 1\nmt 1\nbook off\negbb_load_type 0\ncluster_depth 4\n";

// These machines run the tests as root, which mpirun refuses unless told.
std::vector<std::string> mpirun_args(int processes, const std::vector<std::string>& engine_args = {}) {
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    std::vector<std::string> a = {"-np", std::to_string(processes), "--oversubscribe", "--bind-to", "none",
                                  "--mca", "btl", "tcp,self", ENGINE_PATH};
    a.insert(a.end(), engine_args.begin(), engine_args.end());
    return a;
}

bool start_cluster(EngineProcess& e, int processes = 2, const std::vector<std::string>& args = {}) {
    return e.start(ini, mpirun_args(processes, args), MPIRUN_PATH);
}

const std::regex thinking(R"(\d+ -?\d+ \d+ \d+ ( [A-Za-z0-9\-=]+)+)");
const std::regex move_line(R"(move [a-h][1-8][a-h][1-8][qrbn]?)");

bool starts(const std::string& l, const char* p) { return l.rfind(p, 0) == 0; }

// The next line starting with p; the lines before it go to before.
bool until(EngineProcess& e, const char* p, std::string* got = nullptr, std::vector<std::string>* before = nullptr) {
    std::string l;
    while (e.read_line(l)) {
        if (starts(l, p)) {
            if (got) *got = l;
            return true;
        }
        if (before) before->push_back(l);
    }
    return false;
}

// "pondering after move [Ng8-f6]" (or [e7-e8=Q]): the move as the input takes it, g8f6.
std::string coordinates(const std::string& line) {
    std::smatch m;
    static const std::regex squares(R"(([a-h][1-8])[-x]?([a-h][1-8])(=?([QRBNqrbn]))?)");
    if (!std::regex_search(line, m, squares)) return "none";
    std::string text = m[1].str() + m[2].str();
    if (m[4].matched) text += char(std::tolower(m[4].str()[0]));
    return text;
}

bool xboard_ready(EngineProcess& e) {
    e.send("xboard");
    e.send("protover 2");
    return e.wait_for("feature done=1");
}

// The processes whose parent is `parent`, with their MPI rank (from their environment).
std::vector<std::pair<pid_t, int>> children_of(pid_t parent) {
    std::vector<std::pair<pid_t, int>> found;
    DIR* d = opendir("/proc");
    if (!d) return found;
    while (dirent* entry = readdir(d)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent) continue;
        std::ifstream env("/proc/" + std::string(entry->d_name) + "/environ");
        std::string vars((std::istreambuf_iterator<char>(env)), std::istreambuf_iterator<char>());
        const std::string key = std::string(1, '\0') + "OMPI_COMM_WORLD_RANK=";
        const size_t at = vars.find(key);
        if (at != std::string::npos) found.push_back({pid, std::atoi(vars.c_str() + at + key.size())});
    }
    closedir(d);
    return found;
}

TEST(ClusterXboard, SearchesMovesPondersAndAnalyses) {
    EngineProcess e;
    ASSERT_TRUE(start_cluster(e));
    ASSERT_TRUE(xboard_ready(e));
    std::string l;
    // Fixed depth: thinking lines up to the depth, then the move.
    e.send("new");
    e.send("sd 6");
    e.send("go");
    std::vector<std::string> before;
    ASSERT_TRUE(until(e, "move ", &l, &before));
    EXPECT_TRUE(std::regex_match(l, move_line)) << l;
    bool depth6 = false;
    for (const std::string& b : before)
        if (starts(b, "6 ") && std::regex_match(b, thinking)) depth6 = true;
    EXPECT_TRUE(depth6);
    // A timed move, then "?" in a long one.
    e.send("force");
    e.send("new");
    e.send("sd 64");
    e.send("st 1");
    e.send("go");
    ASSERT_TRUE(until(e, "move ", &l));
    EXPECT_TRUE(std::regex_match(l, move_line)) << l;
    e.send("force");
    e.send("new");
    e.send("st 1000");
    e.send("go");
    ASSERT_TRUE(until(e, "5 "));   // searching, past depth 4
    e.send("?");
    ASSERT_TRUE(until(e, "move ", &l));
    EXPECT_TRUE(std::regex_match(l, move_line)) << l;
    // Pondering: a hit (the predicted move) and a miss (another one).
    e.send("force");
    e.send("new");
    e.send("hard");
    e.send("st 1");
    e.send("go");
    ASSERT_TRUE(until(e, "move ", &l));
    ASSERT_TRUE(until(e, "pondering after move [", &l));
    e.send(coordinates(l));
    ASSERT_TRUE(until(e, "move ", &l));
    EXPECT_TRUE(std::regex_match(l, move_line)) << l;
    // Black to move: a legal move that is not the prediction.
    e.send("force");
    e.send("new");
    e.send("e2e4");
    e.send("go");
    ASSERT_TRUE(until(e, "move ", &l));
    ASSERT_TRUE(until(e, "pondering after move [", &l));
    e.send(coordinates(l) == "a2a3" ? "h2h3" : "a2a3");
    ASSERT_TRUE(until(e, "move ", &l));
    EXPECT_TRUE(std::regex_match(l, move_line)) << l;
    e.send("easy");
    e.send("force");

    // Analysis until exit, a move during it, then quit ends every process.
    e.send("new");
    e.send("analyze");
    ASSERT_TRUE(until(e, "6 "));
    e.send("e2e4");
    ASSERT_TRUE(until(e, "6 "));
    // While it analyses, the others' nodes and table entries reach process 0, and
    // nothing was dropped.
    bool counted = false;
    std::string entries;
    for (int i = 0; i < 600 && !counted; i++) {
        e.send("cluster");
        ASSERT_TRUE(until(e, "cluster: 2 processes, ", &l));
        ASSERT_TRUE(until(e, "cluster: table entries ", &entries));
        counted = std::regex_match(l, std::regex(R"(cluster: 2 processes, [1-9]\d* nodes of the others in the last search, 0 messages dropped)"));
        if (!counted) usleep(100000);
    }
    EXPECT_TRUE(counted) << l;
    EXPECT_TRUE(std::regex_match(entries, std::regex(R"(cluster: table entries sent [1-9]\d*, received [1-9]\d*, stored \d+)")))
        << entries;

    e.send("exit");
    e.send("quit");
    ASSERT_TRUE(e.wait_for("Bye Bye"));
    EXPECT_EQ(e.wait_exit(), 0);   // mpirun ends after its last process
}

TEST(ClusterUci, GoStopPonderAndQuit) {
    EngineProcess e;
    ASSERT_TRUE(start_cluster(e));
    e.send("uci");
    ASSERT_TRUE(e.wait_for("uciok"));
    e.send("isready");
    ASSERT_TRUE(e.wait_for("readyok"));
    const std::regex best(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?)");
    std::string l;
    const char* cases[][3] = {
        // position, go, what ends it (nullptr: the search itself)
        {"position startpos", "go depth 6", nullptr},
        {"position startpos moves e2e4", "go movetime 500", nullptr},
        {"position startpos moves e2e4 e7e5", "go infinite", "stop"},
        {"position startpos moves d2d4", "go ponder wtime 2000 btime 2000", "ponderhit"},
        {"position startpos moves d2d4 d7d5", "go ponder wtime 2000 btime 2000", "stop"},
        {"position startpos moves c2c4", "go wtime 3000 btime 3000 winc 100 binc 100", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        e.send(c[0]);
        e.send(c[1]);
        std::vector<std::string> before;
        if (c[2]) {
            ASSERT_TRUE(until(e, "info depth 5 ", nullptr, &before));
            e.send(c[2]);
        }
        ASSERT_TRUE(until(e, "bestmove ", &l, &before));
        EXPECT_TRUE(std::regex_match(l, best)) << l;
        bool info = false;
        std::string last_pv;
        for (const std::string& b : before) {
            info |= starts(b, "info depth ");
            const size_t pv = b.find(" pv ");
            if (starts(b, "info depth ") && pv != std::string::npos) last_pv = b.substr(pv + 4);
        }
        EXPECT_TRUE(info);
        // The move played is the last line's, also when another process's deeper line was
        // taken: the interface has seen the line of the move it gets.
        const std::string played = l.substr(9, l.find(' ', 9) == std::string::npos ? std::string::npos : l.find(' ', 9) - 9);
        EXPECT_EQ(last_pv.substr(0, last_pv.find(' ')), played) << l;
    }
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
}

// A process killed in the middle of a search ends the whole engine: its output ends and
// mpirun exits (with an error), whichever process it was.
TEST(ClusterFaults, KilledProcessEndsTheEngine) {
    for (int victim : {1, 0}) {
        SCOPED_TRACE(victim);
        EngineProcess e;
        ASSERT_TRUE(start_cluster(e));
        ASSERT_TRUE(xboard_ready(e));
        e.send("new");
        e.send("analyze");
        ASSERT_TRUE(until(e, "5 "));
        pid_t target = 0;
        for (int tries = 0; tries < 100 && !target; tries++) {
            // The mpirun process is the one EngineProcess started: the engines are its children.
            for (auto [pid, rank] : children_of(e.pid()))
                if (rank == victim) target = pid;
            if (!target) usleep(100000);
        }
        ASSERT_NE(target, 0);
        kill(target, SIGKILL);
        e.read_all();
        const int status = e.wait_exit();
        EXPECT_NE(status, 0);
        EXPECT_NE(status, -1);   // it ended by itself, not at the test's timeout
    }
}

// One process under mpirun is the ordinary engine: the bench's node count is the
// single-thread signature.
TEST(ClusterOneProcess, BenchAsTheOrdinaryEngine) {
    EngineProcess e;
    ASSERT_TRUE(e.start(nullptr, mpirun_args(1, {"bench", "6"}), MPIRUN_PATH));
    std::vector<std::string> lines = e.read_all();
    EXPECT_EQ(e.wait_exit(), 0);
    EngineProcess plain;
    ASSERT_TRUE(plain.start(nullptr, {"bench", "6"}));
    std::vector<std::string> expected = plain.read_all();
    EXPECT_EQ(plain.wait_exit(), 0);
    auto nodes = [](const std::vector<std::string>& v) {
        for (const std::string& l : v)
            if (starts(l, "Nodes searched: ")) return l;
        return std::string("none");
    };
    EXPECT_EQ(nodes(lines), nodes(expected));
    EXPECT_NE(nodes(lines), "none");
}

// Two processes with bench: the bench stays on process 0 and gives the same count.
TEST(ClusterOneProcess, BenchStaysOnProcessZero) {
    EngineProcess e, plain;
    ASSERT_TRUE(e.start(ini, mpirun_args(2), MPIRUN_PATH));
    ASSERT_TRUE(plain.start(ini));
    for (EngineProcess* p : {&e, &plain}) p->send("bench 6");
    std::string a, b;
    ASSERT_TRUE(until(e, "Nodes searched: ", &a));
    ASSERT_TRUE(until(plain, "Nodes searched: ", &b));
    EXPECT_EQ(a, b);
    for (EngineProcess* p : {&e, &plain}) {
        p->send("quit");
        EXPECT_EQ(p->wait_exit(), 0);
    }
}

}  // namespace
