// Book file format and lookups: little-endian records, binary search per section,
// short and missing files.
#include "book_support.h"

namespace {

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
    EXPECT_TRUE(book_on);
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
    EXPECT_TRUE(book_on);
    EXPECT_FALSE(find_entry(0, 0, &got));
    EXPECT_FALSE(find_entry(~0ull, 1, &got));
}

TEST_F(BookFileTest, ReadsPastTheEndGiveAllBitsSet) {
    // The header promises five records, the file holds two and half of a third.
    std::vector<unsigned char> bytes = book_bytes({white_section[0], white_section[1], white_section[2]},
                                                  {black_section[0], black_section[1]});
    bytes.resize(8 + 2 * 16 + 7);
    open(bytes);
    const BookEntry all_set = entry(~0ull, 0xffff, 0xffff, 0xffff, 0xffff);
    for (int64_t i : {2, 3, 4, 5, 1000000, -1}) EXPECT_EQ(read_entry(i), (all_set)) << i;
    BookEntry got;
    EXPECT_TRUE(find_entry(white_section[0].key, 0, &got));
    EXPECT_TRUE(find_entry(white_section[1].key, 0, &got));
    EXPECT_FALSE(find_entry(black_section[0].key, 1, &got));
}

TEST_F(BookFileTest, HeaderCutShortOrHugeStaysInsideTheFile) {
    open({3, 0, 0});   // counts read as all bits set
    BookEntry got;
    for (uint64_t key : {0ull, 0x10ull, 0x8000000000000000ull}) {
        EXPECT_FALSE(find_entry(key, 0, &got));
        EXPECT_FALSE(find_entry(key, 1, &got));
    }
    close_book();
    std::vector<unsigned char> bytes = book_bytes({white_section[0]}, {});
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xff;
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xff;
    open(bytes);
    EXPECT_EQ(white_count, 0xffffffffll);
    EXPECT_TRUE(find_entry(white_section[0].key, 0, &got));
    EXPECT_FALSE(find_entry(white_section[0].key, 1, &got));
}

TEST_F(BookFileTest, NoBookFileMeansBookOff) {
    book_on = true;
    EXPECT_FALSE(open_book_file(dir.file("missing.dat").c_str()));
    EXPECT_FALSE(book_on);
    BookEntry got;
    EXPECT_FALSE(find_entry(0x10, 0, &got));
}

}  // namespace
