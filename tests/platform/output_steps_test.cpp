// The POSIX back end acts only on the object its look-up saw: an entry
// swapped for a link (another user's trick in a shared folder) between the
// look-up and the open is refused, and the link's target stays untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

// Looks `name` up, then puts a link to `victim` in its place.
PlatformTarget* LookThenSwap(const TempDir& dir, const std::string& name, const std::string& victim) {
    PlatformTarget* target = PlatformExamineTarget((dir / name).c_str());
    std::filesystem::remove(dir / name);
    EXPECT_EQ(symlink(victim.c_str(), (dir / name).c_str()), 0);
    return target;
}

TEST(OutputSteps, AnEntrySwappedForALinkAfterItsLookUpIsRefused) {
    TempDir dir;
    const std::string victim = dir.Write("victim.txt", "mine");
    dir.Write("file.htm", "old");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    PlatformTarget* file = LookThenSwap(dir, "file.htm", victim);
    ASSERT_EQ(PlatformKindOfTarget(file), PlatformTargetKind::File);
    EXPECT_EQ(PlatformOpenInPlace(file), nullptr);
    PlatformReleaseTarget(file);

    PlatformTarget* device = LookThenSwap(dir, "fifo", victim);
    ASSERT_EQ(PlatformKindOfTarget(device), PlatformTargetKind::Device);
    EXPECT_EQ(PlatformOpenDirect(device), nullptr);
    PlatformReleaseTarget(device);

    EXPECT_EQ(ReadFileBytes(victim), "mine");
}

// Another file of the same kind in its place is refused too: the identity is
// the device and inode, not the name.
TEST(OutputSteps, AnotherFileInItsPlaceIsRefused) {
    TempDir dir;
    dir.Write("file.htm", "old");
    PlatformTarget* target = PlatformExamineTarget((dir / "file.htm").c_str());
    std::filesystem::rename(dir / "file.htm", dir / "moved.htm");
    dir.Write("file.htm", "new");
    EXPECT_EQ(PlatformOpenInPlace(target), nullptr);
    PlatformReleaseTarget(target);
    EXPECT_EQ(ReadFileBytes(dir / "file.htm"), "new");

    // The object it saw is opened, and writing stops at what was written.
    target = PlatformExamineTarget((dir / "file.htm").c_str());
    PlatformOutputFile* file = PlatformOpenInPlace(target);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(PlatformWriteOutput(file, "NE", 2));
    EXPECT_TRUE(PlatformCompleteOutput(file, true).ok);
    PlatformReleaseOutput(file);
    PlatformReleaseTarget(target);
    EXPECT_EQ(ReadFileBytes(dir / "file.htm"), "NE");
}

// The folder of a target is held from its look-up on: a folder swapped for
// a link meanwhile (another user's trick in a folder both may write) leads
// the page nowhere else, and the victim behind the link is left alone.
TEST(OutputSteps, AFolderSwappedAfterTheLookUpKeepsThePageInTheFolderSeen) {
    TempDir dir;
    std::filesystem::create_directories(dir / "shared/sub");
    std::filesystem::create_directory(dir / "victim");
    dir.Write("shared/sub/out.htm", "old");
    dir.Write("victim/out.htm", "precious");
    PlatformTarget* target = PlatformExamineTarget((dir / "shared/sub/out.htm").c_str());
    ASSERT_EQ(PlatformKindOfTarget(target), PlatformTargetKind::File);
    std::filesystem::rename(dir / "shared/sub", dir / "shared/seen");
    ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "shared/sub").c_str()), 0);

    PlatformCreated created = PlatformCreated::Failed;
    PlatformOutputFile* file = PlatformCreateTemporary(target, true, &created);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(PlatformWriteOutput(file, "new", 3));
    EXPECT_TRUE(PlatformCompleteOutput(file, false).ok);
    EXPECT_EQ(PlatformPlaceTemporary(file, target, true, false).placed, PlatformPlaced::Placed);
    PlatformReleaseOutput(file);
    PlatformReleaseTarget(target);
    EXPECT_EQ(ReadFileBytes(dir / "victim/out.htm"), "precious");
    EXPECT_EQ(ReadFileBytes(dir / "shared/seen/out.htm"), "new");
}

}  // namespace
