// Loading the bitbase library: the name it is looked for under, half libraries,
// directories too long for the name buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "base/io.h"
#include "bitbase/bitbase.h"

namespace {

const std::string fakes = FAKE_EGBB_DIR;

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int load(const std::string& dir, int cache_bytes, std::string* output) {
    testing::internal::CaptureStdout();
    int r = load_bitbases(dir.c_str(), cache_bytes);
    *output = testing::internal::GetCapturedStdout();
    return r;
}

}  // namespace

TEST(BitbaseLoader, LoaderGivesTheLibraryItsDirectoryAndCacheBytes) {
    const std::string dir = fakes + "/full";
    std::filesystem::remove(dir + "/loaded");
    probe_egbb = nullptr;
    std::strcpy(egbb_path, dir.c_str());   // no separator at the end: "/" is added to find it
    egbb_library_dir[0] = 0;               // a first load: the library is looked for there too
    egbb_cache_size = 4;
    egbb_load_type = 3;
    testing::internal::CaptureStdout();
    bitbase_loader();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading_time = 0s\n");
    EXPECT_EQ(egbb_loaded, 1);
    EXPECT_TRUE(bitbases_ready);
    ASSERT_NE(probe_egbb, nullptr);
    EXPECT_EQ(probe_egbb(1, 4, 60, 6, 12, 0, 0, 0, 0), 42);
    EXPECT_EQ(read_text(dir + "/loaded"), dir + " 4194304 3\n");
    egbb_load_type = 1;
    std::strcpy(egbb_path, "./egbb/");
}

TEST(BitbaseLoader, HalfLibrariesAndMissingOnesAreNotLoaded) {
    const std::string dir = fakes + "/partial/";
    std::filesystem::remove(dir + "loaded");
    probe_egbb = nullptr;
    std::string out;
    EXPECT_EQ(load(dir, 1 << 20, &out), 0);
    EXPECT_EQ(out, "EgbbProbe not Loaded!\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "loaded"));   // nothing in it was called
    EXPECT_EQ(probe_egbb, nullptr);
    EXPECT_EQ(load(fakes + "/none", 1 << 20, &out), 0);
    EXPECT_EQ(out, "EgbbProbe not Loaded!\n");
}

TEST(BitbaseLoader, BackslashDirectoriesGetABackslash) {
    const std::string base = fakes + "/bs";
    std::filesystem::create_directories(base);
    const std::string dir = base + "/a\\b";   // one file name with backslashes, as the loader forms it
    std::filesystem::copy_file(fakes + "/full/" + egbb_library_name, dir + "\\" + egbb_library_name,
                               std::filesystem::copy_options::overwrite_existing);
    std::string out;
    EXPECT_EQ(load(dir, 1 << 20, &out), 1);
    EXPECT_EQ(out, "");
}

TEST(BitbaseLoader, DirectoriesTooLongForTheNameBufferLoadNothing) {
    int room = egbb_name_size - 1 - 1 - int(std::strlen(egbb_library_name));   // separator, zero
    std::string out;
    std::string fits = "/nonexistent/" + std::string(room - 13, 'd');
    EXPECT_EQ(load(fits, 0, &out), 0);
    EXPECT_EQ(out, "EgbbProbe not Loaded!\n");
    EXPECT_EQ(load(fits + "d", 0, &out), 0);
    EXPECT_EQ(out, "egbb_path too long: EgbbProbe not Loaded!\n");
    EXPECT_EQ(load(fits + "/", 0, &out), 0);   // with its own separator it fits again
    EXPECT_EQ(out, "EgbbProbe not Loaded!\n");
}

// A half-copied or damaged library must not reach the dynamic loader, which maps its
// segments and dies of SIGBUS on the pages past the end of the file.
TEST(DriverBitbase, DamagedLibrariesAreRefusedBeforeLoading) {
    const std::string whole = fakes + "/full/" + egbb_library_name;
    const std::string bytes = read_text(whole);
    ASSERT_GT(bytes.size(), 4096u);
    const std::string base = fakes + "/damaged";
    std::filesystem::remove_all(base);
    int n = 0;
    auto dir_for = [&](const std::string& content) {
        std::string dir = base + "/" + std::to_string(n++) + "/";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + egbb_library_name, std::ios::binary) << content;
        return dir;
    };
    std::string not_elf = bytes;
    not_elf[1] = 'X';
    std::string other_class = bytes;
    other_class[4] = other_class[4] == 1 ? 2 : 1;   // 32-bit for a 64-bit build and the other way
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"half an ELF header", bytes.substr(0, 30)},
        {"header without its program headers", bytes.substr(0, 80)},
        {"cut in the middle", bytes.substr(0, bytes.size() / 2)},
        {"cut inside the code", bytes.substr(0, 4096 + 100)},
        {"text", "not a library at all\n"},
        {"no ELF magic", not_elf},
        {"other word size", other_class},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(load(dir_for(c.content), 1 << 20, &out), 0) << c.what;
        EXPECT_EQ(out, "EgbbProbe not Loaded!\n") << c.what;
    }
    // Not a regular file: a directory, and a FIFO that would block the loader's open.
    std::string dir = base + "/dir/";
    std::filesystem::create_directories(dir + egbb_library_name);
    std::string out;
    EXPECT_EQ(load(dir, 1 << 20, &out), 0);
    EXPECT_EQ(out, "EgbbProbe not Loaded!\n");
    dir = base + "/fifo/";
    std::filesystem::create_directories(dir);
    ASSERT_EQ(mkfifo((dir + egbb_library_name).c_str(), 0600), 0);
    EXPECT_EQ(load(dir, 1 << 20, &out), 0);
    EXPECT_EQ(out, "EgbbProbe not Loaded!\n");
    // The whole file, copied, still loads.
    EXPECT_EQ(load(dir_for(bytes), 1 << 20, &out), 1);
    EXPECT_EQ(out, "");
    std::filesystem::remove_all(base);
}
