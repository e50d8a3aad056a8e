// merge: weights on learn, summed counts, one record per key in key order, and the
// failures that must leave every file alone.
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

}  // namespace
