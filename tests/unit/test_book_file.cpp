// Book file format and lookups: little-endian records, binary search per section,
// short and missing files.
#include <sys/stat.h>
#include <unistd.h>

#include "book_support.h"
#include "driver/commands.h"

namespace {

// A book command with its argument words, as the interpreter runs it.
void run_book_command(CommandResult (*cmd)(CommandArgs&), std::vector<const char*> args) {
    std::vector<char*> words;
    for (const char* a : args) words.push_back(const_cast<char*>(a));
    words.push_back(nullptr);
    CommandArgs a{words.data(), 0, false};
    cmd(a);
}

const std::vector<BookEntry> white_section = {entry(0x10, 1, 2, 3), entry(0x20, 4, 0, 0, 0),
                                              entry(0x8000000000000000ull, 5, 6, 7, 400)};
const std::vector<BookEntry> black_section = {entry(0x05, 9, 8, 7, 50), entry(0x20, 1, 1, 1),
                                              entry(0xfffffffffffffff0ull, 2, 0, 0)};

struct BookFileTest : testing::Test {
    TempDir dir;
    void TearDown() override { close_book(); }
    void open(const std::vector<unsigned char>& bytes) {
        write_file(dir.file("book.dat"), bytes);
        ASSERT_TRUE(open_book_file(dir.file("book.dat").c_str()));
    }
};

TEST_F(BookFileTest, RecordsAreLittleEndianWhateverTheBuild) {
    std::vector<unsigned char> bytes = {1, 0, 0, 0, 0, 0, 0, 0,   // one White record, no Black
                                        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                        0x34, 0x12, 0x02, 0x01, 0xff, 0x00, 0x64, 0x00};
    open(bytes);
    EXPECT_TRUE(book_is_open());
    EXPECT_EQ(white_count, 1);
    EXPECT_EQ(black_count, 0);
    EXPECT_EQ(read_entry(0), (entry(0x0102030405060708ull, 0x1234, 0x0102, 0xff, 100)));
    unsigned char out[16];
    encode_entry(read_entry(0), out);
    EXPECT_TRUE(std::equal(out, out + 16, bytes.begin() + 8));
}

TEST_F(BookFileTest, EachSectionFindsItsOwnKeysOnly) {
    open(book_bytes(white_section, black_section));
    for (int side = 0; side < 2; side++) {
        const auto& own = side == 0 ? white_section : black_section;
        for (const BookEntry& e : own) {
            BookEntry got;
            ASSERT_TRUE(find_entry(e.key, side, &got)) << side << " " << e;
            EXPECT_EQ(got, (e));
        }
    }
    BookEntry got;
    // The first Black key and the last White key are not in the other section.
    EXPECT_FALSE(find_entry(black_section.front().key, 0, &got));
    EXPECT_FALSE(find_entry(black_section.back().key, 0, &got));
    EXPECT_FALSE(find_entry(white_section.back().key, 1, &got));
    EXPECT_FALSE(find_entry(0x15, 0, &got));
    EXPECT_FALSE(find_entry(0, 1, &got));
    EXPECT_FALSE(find_entry(~0ull, 0, &got));
}

TEST_F(BookFileTest, EmptyBookFindsNothing) {
    open(book_bytes({}, {}));
    BookEntry got;
    EXPECT_TRUE(book_is_open());
    EXPECT_FALSE(find_entry(0, 0, &got));
    EXPECT_FALSE(find_entry(~0ull, 1, &got));
}

TEST_F(BookFileTest, ReadsPastTheEndGiveAllBitsSet) {
    // The file shrinks after it was opened: 300 records and half of one more are left.
    // Large enough that the records past the cut are not in a stdio buffer.
    std::vector<BookEntry> many;
    for (int i = 0; i < 20000; i++) many.push_back(entry(uint64_t(i + 1) << 8, 1, 0, 0));
    open(book_bytes(many, {black_section[0]}));
    ASSERT_EQ(truncate(dir.file("book.dat").c_str(), 8 + 300 * 16 + 7), 0);
    const BookEntry all_set = entry(~0ull, 0xffff, 0xffff, 0xffff, 0xffff);
    for (int64_t i : {10000, 19999, 20000, 1000000, -1}) EXPECT_EQ(read_entry(i), (all_set)) << i;
    BookEntry got;
    EXPECT_TRUE(find_entry(many[10].key, 0, &got));
    EXPECT_FALSE(find_entry(many[15000].key, 0, &got));
    EXPECT_FALSE(find_entry(black_section[0].key, 1, &got));
}

// A file whose header and size disagree is no book: one line, and the book is off.
TEST_F(BookFileTest, HeaderCutShortOrHugeIsRefused) {
    std::vector<unsigned char> huge = book_bytes({white_section[0]}, {});
    for (int i = 0; i < 8; i++) huge[size_t(i)] = 0xff;
    std::vector<unsigned char> longer = book_bytes(white_section, black_section);
    longer.push_back(0);
    std::vector<unsigned char> shorter = book_bytes(white_section, black_section);
    shorter.pop_back();
    const struct {
        std::vector<unsigned char> bytes;
        const char* why;
    } cases[] = {
        {{}, "has no complete header"},
        {{3, 0, 0}, "has no complete header"},
        {huge, "is shorter than its header says"},
        {shorter, "is shorter than its header says"},
        {longer, "is longer than its header says"},
    };
    const std::string path = dir.file("book.dat");
    for (const auto& c : cases) {
        write_file(path, c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(open_book_file(path.c_str())) << c.why;
        EXPECT_EQ(capture_stdout_end(), "book file " + path + " " + c.why + "!\n");
        EXPECT_FALSE(book_is_open());
        EXPECT_EQ(white_count, 0);
        BookEntry got;
        for (uint64_t key : {0ull, 0x10ull, 0x8000000000000000ull, ~0ull}) {
            EXPECT_FALSE(find_entry(key, 0, &got));
            EXPECT_FALSE(find_entry(key, 1, &got));
        }
    }
}

TEST_F(BookFileTest, NoBookFileMeansBookOff) {
    EXPECT_FALSE(open_book_file(dir.file("missing.dat").c_str()));
    EXPECT_FALSE(book_is_open());
    BookEntry got;
    EXPECT_FALSE(find_entry(0x10, 0, &got));
}

// A directory has a size of its own and a FIFO blocks whoever opens it for a writer:
// neither may be taken for a book.
TEST_F(BookFileTest, OnlyRegularFilesAreOpened) {
    const std::string fifo = dir.file("fifo.dat"), directory = dir.file("dir.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    for (const std::string& path : {fifo, directory}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(open_book_file(path.c_str()));
        EXPECT_EQ(capture_stdout_end(), "book file " + path + " is not a regular file!\n");
        EXPECT_FALSE(book_is_open());
    }
}

// build and merge into the open book replace it under the reader: it is opened again.
TEST_F(BookFileTest, WritingTheOpenBookOpensItAgain) {
    Searcher& board = game_board();
    open(book_bytes(white_section, black_section));
    const std::string pgn = dir.file("g.pgn");
    const char text[] = "[Result \"1-0\"]\n1. d4 d5 1-0\n";
    write_file(pgn, std::vector<unsigned char>(text, text + sizeof text - 1));
    testing::internal::CaptureStdout();
    build_book(board, pgn.c_str(), (dir.path + "/./book.dat").c_str(), 10, 20, "both");
    capture_stdout_end();
    uint64_t after_d5 = board.hash_key;
    EXPECT_TRUE(book_is_open());
    EXPECT_EQ(white_count, 1);
    EXPECT_EQ(black_count, 1);
    BookEntry got;
    EXPECT_TRUE(find_entry(after_d5, 1, &got));
    EXPECT_FALSE(find_entry(white_section[0].key, 0, &got));

    // merge into it (the command), with the book switched off: it stays off.
    write_file(dir.file("a.dat"), book_bytes(white_section, {}));
    set_book_use(false);
    const std::string a = dir.file("a.dat"), book = dir.file("book.dat");
    testing::internal::CaptureStdout();
    run_book_command(cmd_merge, {a.c_str(), a.c_str(), book.c_str(), "1", "1"});
    capture_stdout_end();
    EXPECT_TRUE(book_is_open());
    EXPECT_FALSE(book_use());
    EXPECT_EQ(white_count, 3);
    EXPECT_EQ(black_count, 0);
    EXPECT_TRUE(find_entry(white_section[2].key, 0, &got));
    EXPECT_EQ(got.wins, 10);

    // Without a book at start-up, one built under its name (the command) is used from then on.
    close_book();
    std::remove(dir.file("book.dat").c_str());
    EXPECT_FALSE(open_book_file(dir.file("book.dat").c_str()));
    set_book_use(false);
    testing::internal::CaptureStdout();
    run_book_command(cmd_build, {pgn.c_str(), book.c_str(), "10", "20", "both"});
    capture_stdout_end();
    EXPECT_TRUE(book_is_open());
    EXPECT_TRUE(book_use());
    EXPECT_TRUE(find_entry(after_d5, 1, &got));
    // A book written elsewhere leaves the open one alone.
    testing::internal::CaptureStdout();
    merge_books(dir.file("a.dat").c_str(), dir.file("a.dat").c_str(), dir.file("other.dat").c_str(), 1, 1);
    capture_stdout_end();
    EXPECT_EQ(white_count, 1);
}

}  // namespace
