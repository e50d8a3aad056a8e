// merge: weights on learn, summed counts, one record per key in key order, and the
// failures that must leave every file alone.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book_support.h"

namespace {

struct MergeTest : testing::Test {
    TempDir dir;
    std::string a = dir.file("a.dat"), b = dir.file("b.dat"), out = dir.file("out.dat");

    std::string merge(const std::string& x, const std::string& y, const std::string& to, double w1, double w2) {
        testing::internal::CaptureStdout();
        merge_books(x.c_str(), y.c_str(), to.c_str(), w1, w2);
        return capture_stdout_end();
    }
};

TEST_F(MergeTest, BookWithItselfDoublesCountsAndLearn) {
    write_file(a, book_bytes({entry(0x10, 1, 2, 3, 100), entry(0x20, 4, 5, 6, 0)}, {entry(0x30, 7, 8, 9, 1600)}));
    std::string text = merge(a, a, out, 1, 1);
    EXPECT_EQ(text, "Merging...\n2 1 positions from " + a + "\n2 1 positions from " + a + "\n2 1 positions  to  " +
                        out + "\nFinished\n");
    BookContents c = read_book(out);
    ASSERT_EQ(c.white.size(), 2u);
    ASSERT_EQ(c.black.size(), 1u);
    EXPECT_EQ(c.white[0], (entry(0x10, 2, 4, 6, 200)));
    EXPECT_EQ(c.white[1], (entry(0x20, 8, 10, 12, 0)));
    EXPECT_EQ(c.black[0], (entry(0x30, 14, 16, 18, 3200)));
}

TEST_F(MergeTest, HalfWeightsHalveOneSidedEntriesAndInterleaveKeys) {
    write_file(a, book_bytes({entry(0x10, 1, 0, 0), entry(0x30, 1, 1, 0), entry(0x8000000000000000ull, 3, 0, 0, 77)},
                             {entry(0x05, 0, 0, 1)}));
    write_file(b, book_bytes({entry(0x20, 0, 1, 0), entry(0x30, 2, 0, 1), entry(0xffffffff00000000ull, 0, 0, 2)},
                             {entry(0x05, 1, 0, 0), entry(0x06, 0, 2, 0, 101)}));
    std::string text = merge(a, b, out, 0.5, 0.5);
    EXPECT_NE(text.find("3 1 positions from " + a + "\n3 2 positions from " + b + "\n5 2 positions  to  " + out),
              std::string::npos)
        << text;
    BookContents c = read_book(out);
    ASSERT_EQ(c.white.size(), 5u);
    EXPECT_EQ(c.white[0], (entry(0x10, 1, 0, 0, 50)));
    EXPECT_EQ(c.white[1], (entry(0x20, 0, 1, 0, 50)));
    EXPECT_EQ(c.white[2], (entry(0x30, 3, 1, 1, 100)));
    EXPECT_EQ(c.white[3], (entry(0x8000000000000000ull, 3, 0, 0, 38)));   // 38.5 truncated
    EXPECT_EQ(c.white[4], (entry(0xffffffff00000000ull, 0, 0, 2, 50)));
    ASSERT_EQ(c.black.size(), 2u);
    EXPECT_EQ(c.black[0], (entry(0x05, 1, 0, 1, 100)));
    EXPECT_EQ(c.black[1], (entry(0x06, 0, 2, 0, 50)));
}

TEST_F(MergeTest, CountsAndLearnSaturateAt65535) {
    write_file(a, book_bytes({entry(0x10, 40000, 65535, 1, 60000)}, {entry(0x20, 1, 1, 1, 1000)}));
    write_file(b, book_bytes({entry(0x10, 40000, 1, 65535, 60000)}, {}));
    merge(a, b, out, 1, 100);
    BookContents c = read_book(out);
    ASSERT_EQ(c.white.size(), 1u);
    ASSERT_EQ(c.black.size(), 1u);
    EXPECT_EQ(c.white[0], (entry(0x10, 65535, 65535, 65535, 65535)));
    EXPECT_EQ(c.black[0], (entry(0x20, 1, 1, 1, 1000)));
    merge(a, b, out, -1, 0);
    EXPECT_EQ(read_book(out).white[0].learn, 0);
}

TEST_F(MergeTest, FailuresTouchNoFile) {
    const std::vector<unsigned char> good = book_bytes({entry(0x10, 1, 0, 0)}, {});
    write_file(a, good);
    // A missing input book: silent, the output is not created.
    EXPECT_EQ(merge(a, dir.file("missing.dat"), out, 1, 1), "");
    EXPECT_EQ(merge(dir.file("missing.dat"), a, out, 1, 1), "");
    EXPECT_FALSE(file_exists(out));
    // An output that cannot be created: one line.
    EXPECT_EQ(merge(a, a, dir.file("no/such/dir.dat"), 1, 1),
              "book file " + dir.file("no/such/dir.dat") + " cannot be created!\n");
    // An input shorter than its header says: one line, the output left as it was.
    std::vector<unsigned char> cut = book_bytes({entry(0x10, 1, 0, 0), entry(0x20, 1, 0, 0)}, {});
    cut.resize(cut.size() - 1);
    write_file(b, cut);
    write_file(out, {1, 2, 3});
    EXPECT_EQ(merge(a, b, out, 1, 1), "book file " + b + " is shorter than its header says!\n");
    EXPECT_EQ(read_file(out), (std::vector<unsigned char>{1, 2, 3}));
    // Merging into one of the inputs would destroy it while it is read.
    write_file(b, good);
    EXPECT_EQ(merge(b, a, a, 1, 1), "book file " + a + " would be overwritten by the merge!\n");
    EXPECT_EQ(read_file(a), good);
}

// Inputs that are no book files are refused at once: a directory's size read as a
// record count once made the merge read billions of records into a half-written file.
TEST_F(MergeTest, InputsThatAreNoBookFilesAreRefused) {
    write_file(a, book_bytes({entry(0x10, 1, 0, 0)}, {}));
    const std::string directory = dir.file("dir.dat"), fifo = dir.file("fifo.dat"), cut = dir.file("cut.dat");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<unsigned char> longer = book_bytes({entry(0x10, 1, 0, 0)}, {entry(0x20, 1, 0, 0)});
    longer.push_back(7);
    write_file(b, longer);
    write_file(cut, {1, 0, 0, 0, 0});
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {directory, "is not a regular file"},
        {fifo, "is not a regular file"},
        {b, "is longer than its header says"},
        {cut, "has no complete header"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(merge(c.path, a, out, 1, 1), "book file " + c.path + " " + c.why + "!\n");
        EXPECT_EQ(merge(a, c.path, out, 1, 1), "book file " + c.path + " " + c.why + "!\n");
        EXPECT_FALSE(file_exists(out)) << c.path;
    }
    // Nor is an output that is no regular file written to.
    EXPECT_EQ(merge(a, a, fifo, 1, 1), "book file " + fifo + " is not a regular file!\n");
    EXPECT_EQ(merge(a, a, directory, 1, 1), "book file " + directory + " is not a regular file!\n");
}

// The files entries of a directory, to see that no temporary file is left behind.
std::vector<std::string> names_in(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(MergeTest, ReadErrorEndsTheMergeWithoutOutput) {
    // Large enough that the records read after the cut are not in a stdio buffer.
    std::vector<BookEntry> many;
    for (int i = 0; i < 20000; i++) many.push_back(entry(uint64_t(i + 1) << 20, 1, 0, 0));
    write_file(a, book_bytes(many, many));
    write_file(b, book_bytes(many, many));
    write_file(out, {1, 2, 3});
    BookReader in[2];
    ASSERT_TRUE(book_reader_open(in[0], a.c_str()));
    ASSERT_TRUE(book_reader_open(in[1], b.c_str()));
    ASSERT_EQ(truncate(b.c_str(), 8 + 60 * 16), 0);   // b shrinks after its header was checked
    const char* names[2] = {a.c_str(), b.c_str()};
    const double weight[2] = {1, 1};
    testing::internal::CaptureStdout();
    merge_readers(in, names, out.c_str(), weight);
    EXPECT_EQ(capture_stdout_end(), "Merging...\nbook file " + b + " could not be read!\n");
    book_reader_close(in[0]);
    book_reader_close(in[1]);
    EXPECT_EQ(read_file(out), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a.dat", "b.dat", "out.dat"}));
}

// A disk that fills up (here a file size limit) leaves the old book as it was. Run in
// a child process, which the limit is set for.
struct WriteErrorTest : MergeTest {
    std::string pgn = dir.file("g.pgn");
    void SetUp() override {
        // Every first move against every reply: 420 records, 6728 bytes.
        const char* files = "abcdefgh";
        std::vector<std::string> white, black;
        for (int f = 0; f < 8; f++)
            for (const char* rank : {"3", "4"}) white.push_back(std::string(1, files[f]) + rank);
        for (int f = 0; f < 8; f++)
            for (const char* rank : {"6", "5"}) black.push_back(std::string(1, files[f]) + rank);
        for (const char* n : {"Na", "Nc", "Nf", "Nh"}) {
            white.push_back(std::string(n) + "3");
            black.push_back(std::string(n) + "6");
        }
        std::string games;
        for (const std::string& w : white)
            for (const std::string& b : black) games += "[Result \"1-0\"]\n1. " + w + " " + b + " 1-0\n";
        write_file(pgn, std::vector<unsigned char>(games.begin(), games.end()));
        std::vector<BookEntry> many;
        for (int i = 0; i < 200; i++) many.push_back(entry(uint64_t(i + 1) << 20, 1, 0, 0));
        write_file(a, book_bytes(many, many));
        write_file(out, {1, 2, 3});
    }
    // In the child: a merge and a build into out under a 4096-byte file size limit.
    bool merge_refused() {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string merged = merge(a, a, out, 1, 1);
        testing::internal::CaptureStdout();
        build_book(game_board(), pgn.c_str(), out.c_str(), 1000, 20, "both");
        std::string built = capture_stdout_end();   // cut short by the limit itself
        return merged == "Merging...\nbook file " + out + " could not be written completely!\n" &&
               built.find("Writing...\n") != std::string::npos;
    }
};

TEST_F(WriteErrorTest, KeepsTheOldOutput) {
    EXPECT_EXIT(std::_Exit(merge_refused() ? 0 : 1), testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(out), (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"a.dat", "g.pgn", "out.dat"}));
}

}  // namespace
