#include "convert/file_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "convert/page_writer.h"
#include "support/temp_dir.h"

namespace {

void Release(unsigned char** holder) {
    std::free(*holder);
    *holder = nullptr;
}

}  // namespace

TEST(FileLookup, ExistenceAndSizeOfEntries) {
    TempDir dir;
    dir.Write("seven.bin", "1234567");
    dir.Write("empty.bin", "");
    std::filesystem::create_directory(dir / "folder");

    EXPECT_EQ(FileExists((dir / "seven.bin").c_str()), 1);
    EXPECT_EQ(FileSize((dir / "seven.bin").c_str()), 7);
    EXPECT_EQ(FileExists((dir / "empty.bin").c_str()), 1);
    EXPECT_EQ(FileSize((dir / "empty.bin").c_str()), 0);
    EXPECT_EQ(FileExists((dir / "folder").c_str()), 1);
    EXPECT_EQ(FileSize((dir / "folder").c_str()), 0);
    EXPECT_EQ(FileExists((dir / "nothing").c_str()), 0);
    EXPECT_EQ(FileSize((dir / "nothing").c_str()), 0);
    EXPECT_EQ(FileExists(""), 0);
    EXPECT_EQ(FileSize(""), 0);
}

TEST(FileLookup, WildcardsMatchTheFirstEntry) {
    TempDir dir;
    dir.Write("only.bin", "12345");
    EXPECT_EQ(FileExists((dir / "*.bin").c_str()), 1);
    EXPECT_EQ(FileSize((dir / "o?ly.*").c_str()), 5);
    EXPECT_EQ(FileExists((dir / "*.png").c_str()), 0);
}

TEST(FileLookup, SizesBeyondASigned32BitCountAreRefused) {
    TempDir dir;
    const std::string sparse = dir / "big.bin";
    for (const std::uintmax_t size : {std::uintmax_t{0x80000000ULL}, std::uintmax_t{0x100000001ULL}}) {
        std::filesystem::resize_file(dir.Write("big.bin", ""), size);
        EXPECT_EQ(FileSize(sparse.c_str()), -1) << size;
        unsigned char* data = nullptr;
        EXPECT_LE(LoadFileData(sparse.c_str(), &data, 0, "rb"), 0);
        EXPECT_EQ(data, nullptr);
    }
}

TEST(LoadFileData, LoadsTheWholeFileFollowedByAZeroByte) {
    TempDir dir;
    const std::string path = dir.Write("data.bin", std::string("a\0b\xff", 4));
    unsigned char* data = nullptr;
    ASSERT_EQ(LoadFileData(path.c_str(), &data, 0, "rb"), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 5), std::string("a\0b\xff\0", 5));
    Release(&data);

    ASSERT_EQ(LoadFileData(path.c_str(), &data, 2, "rb"), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), std::string("a\0\0", 3));
    Release(&data);
}

TEST(LoadFileData, NothingLoadedGivesNoData) {
    TempDir dir;
    dir.Write("empty.bin", "");
    dir.Write("one.bin", "1");
    std::filesystem::create_directory(dir / "folder");
    for (const std::string name : {"empty.bin", "folder", "missing.bin", "*.bin"}) {
        unsigned char* data = nullptr;
        EXPECT_LE(LoadFileData((dir / name).c_str(), &data, 0, "rb"), 0) << name;
        EXPECT_EQ(data, nullptr) << name;
    }
}

#ifndef _WIN32
// Files under /sys report a size of a whole page but hold far fewer bytes:
// a short read must not pass zero bytes off as the file's content.
TEST(LoadFileData, AShortReadLoadsNothing) {
    const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 || error) GTEST_SKIP() << "no sysfs file";
    unsigned char* data = nullptr;
    EXPECT_EQ(LoadFileData(path, &data, 0, "rb"), 0);
    EXPECT_EQ(data, nullptr);
}
#endif

// An input of exactly the largest size opens, one byte more is refused, from
// the size alone: the files are sparse and nothing of them is read. At a
// limit of our own, at the page's for a name and width (the value the tool
// has always reported for "huge.png" at 72 characters a line), and at the
// largest signed 32-bit count, which holds whatever larger limit is asked.
TEST(OpenInput, TheLargestInputOpensAndOneByteMoreIsRefused) {
    TempDir dir;
    PageNames names;
    ASSERT_TRUE(MakePageNames("huge.png", &names));
    const std::int64_t pageLimit = LargestPageInput(names, 72);
    EXPECT_EQ(pageLimit, 1567082568);
    const std::int64_t largestCount = 2147483647;
    struct Case {
        std::int64_t most, largest;
    } cases[] = {{1000, 1000}, {pageLimit, pageLimit}, {largestCount + 1000, largestCount}};
    const std::string path = dir.Write("big.jpg", "");
    for (const Case& c : cases) {
        for (const std::int64_t size : {c.largest, c.largest + 1}) {
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
            PageInput input;
            const LoadOutcome opened = OpenInput(path.c_str(), 0, c.most, &input);
            EXPECT_EQ(opened.failure, size == c.largest ? LoadFailure::None : LoadFailure::TooLarge)
                << size;
            CloseInput(&input);
        }
    }
}
