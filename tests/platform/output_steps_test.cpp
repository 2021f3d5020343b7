// The POSIX back end acts only on the object its look-up saw: an entry
// swapped for a link (another user's trick in a shared folder) between the
// look-up and the open is refused, and the link's target stays untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

// These steps are about objects swapped after the look-up: every link is
// followed.
bool AnyLink(const PlatformLinkFacts&) { return true; }

PlatformTarget* Examine(const std::string& path) {
    PlatformTarget* target = nullptr;
    EXPECT_TRUE(PlatformExamineTarget(path.c_str(), AnyLink, &target).ok);
    return target;
}

// The file an open gave, or null with the reason in `*error`.
using Open = PlatformResult (*)(PlatformTarget*, PlatformOutputFile**);
PlatformOutputFile* Opened(Open open, PlatformTarget* target, unsigned long* error = nullptr) {
    PlatformOutputFile* file = nullptr;
    const PlatformResult opened = open(target, &file);
    if (error != nullptr) *error = opened.error;
    EXPECT_EQ(opened.ok, file != nullptr);
    return opened.ok ? file : nullptr;
}

// Looks `name` up, then puts a link to `victim` in its place.
PlatformTarget* LookThenSwap(const TempDir& dir, const std::string& name, const std::string& victim) {
    PlatformTarget* target = Examine(dir / name);
    std::filesystem::remove(dir / name);
    EXPECT_EQ(symlink(victim.c_str(), (dir / name).c_str()), 0);
    return target;
}

// Writes a page through whatever an open gave, as a conversion would: an
// open that let a swapped entry through writes where the link leads.
void WriteIfOpened(PlatformOutputFile* file) {
    if (file == nullptr) return;
    EXPECT_TRUE(PlatformWriteOutput(file, "page", 4).ok);
    EXPECT_TRUE(PlatformCompleteOutput(file, false).ok);
    PlatformReleaseOutput(file);
}

TEST(OutputSteps, AnEntrySwappedForALinkAfterItsLookUpIsRefused) {
    TempDir dir;
    const std::string victim = dir.Write("victim.txt", "mine");
    dir.Write("file.htm", "old");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);

    PlatformTarget* file = LookThenSwap(dir, "file.htm", victim);
    ASSERT_EQ(PlatformKindOfTarget(file), PlatformTargetKind::File);
    PlatformOutputFile* opened = Opened(PlatformOpenInPlace, file);
    EXPECT_EQ(opened, nullptr);
    WriteIfOpened(opened);
    PlatformReleaseTarget(file);

    PlatformTarget* device = LookThenSwap(dir, "fifo", victim);
    ASSERT_EQ(PlatformKindOfTarget(device), PlatformTargetKind::Device);
    opened = Opened(PlatformOpenDirect, device);
    EXPECT_EQ(opened, nullptr);
    WriteIfOpened(opened);
    PlatformReleaseTarget(device);

    EXPECT_EQ(ReadFileBytes(victim), "mine");
}

// A link swapped in that leads to a FIFO is not followed at all: an open of
// a FIFO with no reader would wait for one for ever, and one with a reader
// would tell the reader that a writer came and went.
TEST(OutputSteps, ALinkToAFifoSwappedInIsNeitherWaitedForNorOpened) {
    TempDir dir;
    dir.Write("file.htm", "old");
    ASSERT_EQ(mkfifo((dir / "unread").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "read").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "device").c_str(), 0600), 0);

    // Opened in a child, so that an open that waits can be ended.
    PlatformTarget* device = LookThenSwap(dir, "device", dir / "unread");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(Opened(PlatformOpenDirect, device) == nullptr ? 0 : 1);
    const int watch = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(watch, 0);
    pollfd ended = {watch, POLLIN, 0};
    const bool returned = poll(&ended, 1, 5000) == 1;
    EXPECT_TRUE(returned) << "the open waited for a reader of the FIFO behind the link";
    if (!returned) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(watch);
    if (returned) {
        EXPECT_EQ(status, 0) << "the open through the link was let through";
    }
    PlatformReleaseTarget(device);

    const int reader = open((dir / "read").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    PlatformTarget* file = LookThenSwap(dir, "file.htm", dir / "read");
    EXPECT_EQ(Opened(PlatformOpenInPlace, file), nullptr);
    PlatformReleaseTarget(file);
    // A writer that came and went leaves the reader a hang-up to see.
    pollfd seen = {reader, POLLIN, 0};
    EXPECT_EQ(poll(&seen, 1, 0), 0) << "a writer opened the FIFO behind the link";
    close(reader);
}

// Another file of the same kind in its place is refused too: the identity is
// the device and inode, not the name.
TEST(OutputSteps, AnotherFileInItsPlaceIsRefused) {
    TempDir dir;
    dir.Write("file.htm", "old");
    PlatformTarget* target = Examine(dir / "file.htm");
    std::filesystem::rename(dir / "file.htm", dir / "moved.htm");
    dir.Write("file.htm", "new");
    unsigned long error = 0;
    EXPECT_EQ(Opened(PlatformOpenInPlace, target, &error), nullptr);
    EXPECT_EQ(error, static_cast<unsigned long>(EAGAIN));
    PlatformReleaseTarget(target);
    EXPECT_EQ(ReadFileBytes(dir / "file.htm"), "new");

    // The object it saw is opened, and writing stops at what was written.
    target = Examine(dir / "file.htm");
    PlatformOutputFile* file = Opened(PlatformOpenInPlace, target);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(PlatformWriteOutput(file, "NE", 2).ok);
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
    PlatformTarget* target = Examine(dir / "shared/sub/out.htm");
    ASSERT_EQ(PlatformKindOfTarget(target), PlatformTargetKind::File);
    std::filesystem::rename(dir / "shared/sub", dir / "shared/seen");
    ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "shared/sub").c_str()), 0);

    PlatformCreated created = PlatformCreated::Failed;
    PlatformOutputFile* file = nullptr;
    ASSERT_TRUE(PlatformCreateTemporary(target, ".pxs00000001", PlatformFirstAccess::OwnerOnly, &created,
                                        &file).ok);
    EXPECT_TRUE(PlatformWriteOutput(file, "new", 3).ok);
    EXPECT_TRUE(PlatformCompleteOutput(file, false).ok);
    EXPECT_EQ(PlatformPlaceTemporary(file, target, true, false).placed, PlatformPlaced::Placed);
    PlatformReleaseOutput(file);
    PlatformReleaseTarget(target);
    EXPECT_EQ(ReadFileBytes(dir / "victim/out.htm"), "precious");
    EXPECT_EQ(ReadFileBytes(dir / "shared/seen/out.htm"), "new");
}

// The look-up asks the rule about each link it would follow, with what it
// saw of the link and its folder, and follows none the rule refuses.
std::vector<PlatformLinkFacts> asked;
bool RefuseAfterTelling(const PlatformLinkFacts& link) {
    asked.push_back(link);
    return false;
}

TEST(OutputSteps, EachLinkIsFollowedOnlyAsTheRuleSays) {
    TempDir dir;
    std::filesystem::create_directories(dir / "shared");
    std::filesystem::create_directories(dir / "plain");
    ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
    dir.Write("file.htm", "mine");
    for (const char* folder : {"shared", "plain"}) {
        SCOPED_TRACE(folder);
        const std::string link = dir / (std::string(folder) + "/out.htm");
        ASSERT_EQ(symlink((dir / "file.htm").c_str(), link.c_str()), 0);
        asked.clear();
        PlatformTarget* target = nullptr;
        ASSERT_TRUE(PlatformExamineTarget(link.c_str(), RefuseAfterTelling, &target).ok);
        EXPECT_EQ(PlatformKindOfTarget(target), PlatformTargetKind::Unknown);
        EXPECT_EQ(PlatformTargetError(target), static_cast<unsigned long>(EACCES));
        PlatformReleaseTarget(target);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].sharedFolder, std::string(folder) == "shared");
        EXPECT_TRUE(asked[0].ours);
        EXPECT_TRUE(asked[0].foldersOwner);
        target = Examine(link);
        EXPECT_EQ(PlatformKindOfTarget(target), PlatformTargetKind::File);
        PlatformReleaseTarget(target);
    }
    EXPECT_EQ(ReadFileBytes(dir / "file.htm"), "mine");
}

// A temporary file is only ever a new entry: a name that is taken is told
// as such, and what has it stays as it was.
TEST(OutputSteps, ATakenTemporaryNameIsToldAndLeftAlone) {
    TempDir dir;
    dir.Write("out.htm", "old");
    dir.Write(".pxs0000beef", "someone else's");
    PlatformTarget* target = Examine(dir / "out.htm");
    PlatformCreated created = PlatformCreated::Failed;
    PlatformOutputFile* file = nullptr;
    EXPECT_FALSE(PlatformCreateTemporary(target, ".pxs0000beef", PlatformFirstAccess::AsAnyNewFile,
                                         &created, &file).ok);
    EXPECT_EQ(created, PlatformCreated::Exists);
    EXPECT_EQ(ReadFileBytes(dir / ".pxs0000beef"), "someone else's");
    PlatformReleaseTarget(target);
}

}  // namespace
