// File systems that cannot be faked: a crash right after a replacement, and
// a file system that refuses to change permissions, on real mounts (root).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/reference_page.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

bool RunCommand(const std::vector<std::string>& command, const std::string& folder) {
    const ProcessResult run = RunProcess(command, folder);
    EXPECT_EQ(run.exitCode, 0) << command[0] << " " << command.back() << "\n" << run.err;
    return run.exitCode == 0;
}

// The page of `path` as typed, followed by CR LF as in a file.
std::string Page(const std::string& path, const std::string& bytes) {
    const std::string name = path.substr(path.rfind('/') + 1);
    return ReferencePage(path, name, name.substr(name.rfind('.') + 1), bytes, 72) + "\r\n";
}

class RealFileSystems : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to mount file systems";
    }
    TempDir dir;
};

}  // namespace

// An XFS file system on a loop device, mounted in the test's folder, with a
// sample image and an old page in it, all on the disk.
class CrashedXfs : public RealFileSystems {
protected:
    void SetUp() override {
        RealFileSystems::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directory(mount);
        std::filesystem::resize_file(dir.Write("xfs.img", ""), 300u << 20);
        ASSERT_TRUE(RunCommand({"/usr/sbin/mkfs.xfs", "-q", image}, dir.path()));
        ASSERT_TRUE(RunCommand({"/usr/bin/mount", "-o", "loop", image, mount}, dir.path()));
        mounted = true;
        dir.Write("mnt/p.jpg", bytes);
        dir.Write("mnt/page.htm", "the old page");
        RunCommand({"/usr/bin/sync"}, dir.path());
    }
    void TearDown() override {
        if (mounted) RunCommand({"/usr/bin/umount", mount}, dir.path());
    }

    // Shuts the file system down as a crash would (`shutdown -f` writes the
    // log out first, plain `shutdown` loses what is not on the disk yet),
    // mounts it again and gives the folder's names, hidden ones included.
    std::vector<std::string> CrashAndRemount(const std::string& shutdown) {
        RunCommand({"/usr/sbin/xfs_io", "-x", "-c", shutdown, mount}, dir.path());
        RunCommand({"/usr/bin/umount", mount}, dir.path());
        mounted = RunCommand({"/usr/bin/mount", "-o", "loop", image, mount}, dir.path());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mount)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::string image = dir / "xfs.img";
    const std::string mount = dir / "mnt";
    const std::string bytes = ReadFileBytes(PIXSLING_SAMPLE);
    bool mounted = false;
};

const std::vector<std::string> kPageAndImage = {"p.jpg", "page.htm"};

// XFS shut down with its log flushed: a page that replaced a file is there
// whole, not an empty file in the old one's place.
TEST_F(CrashedXfs, ACrashRightAfterAReplacementKeepsAWholePage) {
    const ProcessResult converted = RunProcess({PIXSLING_BINARY, "p.jpg", "page.htm", "/Y", "/Q"}, mount);
    EXPECT_EQ(CrashAndRemount("shutdown -f"), kPageAndImage);
    EXPECT_EQ(converted.exitCode, 1) << converted.err;
    EXPECT_EQ(ReadFileBytes(mount + "/page.htm"), Page("p.jpg", bytes));
}

// A crash that loses the log not yet written: a run that said it wrote the
// page has made its rename durable (the folder synced after it), so the new
// page is there and no temporary file is left beside it.
TEST_F(CrashedXfs, ACrashThatLosesTheUnwrittenLogKeepsTheReplacement) {
    const ProcessResult converted = RunProcess({PIXSLING_BINARY, "p.jpg", "page.htm", "/Y", "/Q"}, mount);
    EXPECT_EQ(CrashAndRemount("shutdown"), kPageAndImage);
    EXPECT_EQ(converted.exitCode, 1) << converted.err;
    EXPECT_EQ(ReadFileBytes(mount + "/page.htm"), Page("p.jpg", bytes));
}

// Why the folder must be synced, and proof that the crash above can tell: a
// file synced and renamed over the page, with no sync of the folder after,
// is lost in the same crash and the old page comes back.
TEST_F(CrashedXfs, ARenameWithoutAFolderSyncIsLostInThatCrash) {
    dir.Write("mnt/new.htm", "the new page");
    ASSERT_TRUE(RunCommand({"/usr/sbin/xfs_io", "-c", "fsync", mount + "/new.htm"}, dir.path()));
    std::filesystem::rename(mount + "/new.htm", mount + "/page.htm");
    EXPECT_EQ(CrashAndRemount("shutdown"), (std::vector<std::string>{"new.htm", "p.jpg", "page.htm"}));
    EXPECT_EQ(ReadFileBytes(mount + "/page.htm"), "the old page");
}

// A file system that refuses chmod (bindfs --chmod-deny) over a nearly full
// one: the refused permission copy is no reason to write in place, so the
// full disk leaves the old file whole, and a new file can still be made.
TEST_F(RealFileSystems, ARefusedChmodOnAFullDiskKeepsTheOldFile) {
    const std::string small = dir / "small";
    const std::string bound = dir / "bound";
    std::filesystem::create_directory(small);
    std::filesystem::create_directory(bound);
    ASSERT_TRUE(RunCommand({"/usr/bin/mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", small}, dir.path()));
    if (RunCommand({"/usr/bin/bindfs", "--chmod-deny", small, bound}, dir.path())) {
        std::filesystem::resize_file(dir.Write("big.jpg", ""), 900000);
        dir.Write("small/o.htm", "OLD");
        const std::string bytes = ReadFileBytes(PIXSLING_SAMPLE);
        dir.Write("p.jpg", bytes);
        const ProcessResult full = RunProcess({PIXSLING_BINARY, dir / "big.jpg", "o.htm", "/Y", "/Q"}, bound);
        const ProcessResult made = RunProcess({PIXSLING_BINARY, dir / "p.jpg", "n.htm", "/Q"}, bound);
        EXPECT_EQ(full.err, "ERROR: Cannot write output file \"o.htm\": No space left on device\n");
        EXPECT_EQ(full.exitCode, 2);
        EXPECT_EQ(ReadFileBytes(bound + "/o.htm"), "OLD");
        EXPECT_EQ(made.exitCode, 1) << made.err;
        EXPECT_EQ(ReadFileBytes(bound + "/n.htm"), Page(dir / "p.jpg", bytes));
        RunCommand({"/usr/bin/umount", bound}, dir.path());
    }
    RunCommand({"/usr/bin/umount", small}, dir.path());
}

// The same crash after a long page, which goes to the disk in steps while it
// is written: the sync still comes before the rename, so the page is whole.
TEST_F(RealFileSystems, ACrashRightAfterALongReplacementKeepsAWholePage) {
    const std::string image = dir / "xfs.img";
    const std::string mount = dir / "mnt";
    std::filesystem::create_directory(mount);
    std::filesystem::resize_file(dir.Write("xfs.img", ""), 300u << 20);
    ASSERT_TRUE(RunCommand({"/usr/sbin/mkfs.xfs", "-q", image}, dir.path()));
    ASSERT_TRUE(RunCommand({"/usr/bin/mount", "-o", "loop", image, mount}, dir.path()));
    std::string bytes((13u << 20) + 1, '\0');
    for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at ^ at >> 9);
    dir.Write("mnt/p.png", bytes);
    dir.Write("mnt/page.htm", std::string(5u << 20, 'o'));
    RunCommand({"/usr/bin/sync"}, dir.path());
    const ProcessResult converted = RunProcess({PIXSLING_BINARY, "p.png", "page.htm", "/Y", "/Q"}, mount);
    RunCommand({"/usr/sbin/xfs_io", "-x", "-c", "shutdown -f", mount}, dir.path());
    RunCommand({"/usr/bin/umount", mount}, dir.path());
    ASSERT_TRUE(RunCommand({"/usr/bin/mount", "-o", "loop", image, mount}, dir.path()));
    const std::string after = ReadFileBytes(mount + "/page.htm");
    RunCommand({"/usr/bin/umount", mount}, dir.path());
    EXPECT_EQ(converted.exitCode, 1) << converted.err;
    EXPECT_TRUE(after == Page("p.png", bytes)) << after.size() << " bytes after the crash";
}
