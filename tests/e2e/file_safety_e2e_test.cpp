// Every way we know to lose or corrupt a user's file, tried on the built POSIX
// program: odd targets, other users, signals mid-write, too little memory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/reference_block.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

const char kNobody[] = "65534";

std::string Page(const std::string& path, const std::string& bytes) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string type = name.substr(name.rfind('.') + 1);
    return ReferenceBlock(path, name, type, bytes, 72);
}

bool IsRoot() { return geteuid() == 0; }

#ifdef PIXSLING_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The program, copied where another user can reach it: the checkout may lie
// in a folder only its owner may enter.
std::string ReachableProgram(const TempDir& dir) {
    const std::string copy = dir / ".program";
    if (!std::filesystem::exists(copy)) {
        std::filesystem::copy_file(PIXSLING_BINARY, copy);
        chmod(copy.c_str(), 0755);
    }
    return copy;
}

// The command as the user "nobody" when we are root, else as ourselves
// (whom permissions bind anyway).
std::vector<std::string> AsOtherUser(std::vector<std::string> command, const TempDir& dir) {
    if (!IsRoot()) return command;
    for (std::string& part : command) {
        if (part == PIXSLING_BINARY) part = ReachableProgram(dir);
    }
    std::vector<std::string> prefix = {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                                       std::string("--regid=") + kNobody, "--clear-groups"};
    prefix.insert(prefix.end(), command.begin(), command.end());
    return prefix;
}

// Runs a shell line with the tool as "$0" (for redirections and limits).
ProcessResult Shell(const std::string& line, const std::string& folder) {
    return RunProcess({"/bin/sh", "-c", line, PIXSLING_BINARY}, folder);
}

std::vector<std::string> Leftovers(const TempDir& dir) {
    std::vector<std::string> hidden;
    for (const std::string& name : ListFolder(dir)) {
        if (name.rfind(".pxs", 0) == 0) hidden.push_back(name);
    }
    return hidden;
}

// Starts converting big.png to out.htm in `dir`, with `ignored` ignored from
// the start (0 for none), and waits until the temporary file is there. The
// child, or -1 when it ended before one was seen.
pid_t StartWriting(const TempDir& dir, int ignored, const char* overwrite = "/Y") {
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        if (ignored != 0) signal(ignored, SIG_IGN);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(PIXSLING_BINARY, PIXSLING_BINARY, "big.png", "out.htm", overwrite, "/Q", nullptr);
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    siginfo_t ended{};
    while (Leftovers(dir).empty()) {
        // Looked at without reaping it, so the caller still can.
        const int looked = waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT);
        if ((looked == 0 && ended.si_pid == child) || std::chrono::steady_clock::now() > deadline) {
            waitpid(child, nullptr, 0);
            return -1;
        }
    }
    return child;
}

class FileSafety : public ::testing::Test {
protected:
    ProcessResult Run(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {PIXSLING_BINARY};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProcess(command, dir.path());
    }
    std::string Sample() { return ReadFileBytes(PIXSLING_SAMPLE); }

    TempDir dir;
};

}  // namespace

TEST_F(FileSafety, ADanglingLinkIsAnExistingEntryAndKeepsPointing) {
    dir.Write("a.jpg", Sample());
    ASSERT_EQ(symlink("missing.htm", (dir / "d.htm").c_str()), 0);
    ProcessResult run = Run({"a.jpg", "d.htm", "/Q"});
    EXPECT_EQ(run.out, "ERROR: Output file \"d.htm\" already exists. Use /Y to overwrite\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.htm"));

    run = Run({"a.jpg", "d.htm", "/Q", "/Y"});
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "d.htm"));
    EXPECT_EQ(ReadFileBytes(dir / "missing.htm"), Page("a.jpg", Sample()) + "\r\n");
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// Another user's link in a folder open to all (as /tmp is) never leads a
// page onto a file of ours, as the kernel's own rule for links has it.
TEST_F(FileSafety, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to make a link of another user";
    const std::string shared = dir / "tmp";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string precious = dir.Write("precious.txt", "mine");
    dir.Write("a.jpg", Sample());
    ASSERT_EQ(symlink(precious.c_str(), (shared + "/out.htm").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/out.htm").c_str(), 65534, 65534), 0);
    const ProcessResult run = Run({"a.jpg", "tmp/out.htm", "/Y", "/Q"});
    EXPECT_EQ(run.err, "ERROR: Cannot write output file \"tmp/out.htm\": Permission denied\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadFileBytes(precious), "mine");
    // Our own link there is followed as before.
    ASSERT_EQ(lchown((shared + "/out.htm").c_str(), 0, 0), 0);
    EXPECT_EQ(Run({"a.jpg", "tmp/out.htm", "/Y", "/Q"}).out, "");
    EXPECT_EQ(ReadFileBytes(precious), Page("a.jpg", Sample()) + "\r\n");
}

// The stream's own descriptor, in its own mode: appending stays appending,
// however the path to it is spelt (a link into /proc counts too).
TEST_F(FileSafety, NamesOfOpenStreamsWriteThroughTheirDescriptor) {
    dir.Write("a.jpg", Sample());
    ASSERT_EQ(symlink("/proc", (dir / "proc").c_str()), 0);
    ASSERT_EQ(symlink("proc/self/fd/1", (dir / "fd1.htm").c_str()), 0);
    for (const std::string target : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/stderr",
                                     "/dev/fd/./1", "/proc/self/fd//1", "/proc/self/../self/fd/1",
                                     "/proc/thread-self/fd/1", "fd1.htm"}) {
        dir.Write("log.txt", "log 1\n");
        const std::string stream = target == "/dev/stderr" ? "2" : "";
        const ProcessResult run =
            Shell("exec \"$0\" a.jpg " + target + " /Y /Q " + stream + ">> log.txt", dir.path());
        EXPECT_EQ(ReadFileBytes(dir / "log.txt"), "log 1\n" + Page("a.jpg", Sample()) + "\r\n")
            << target << "\n" << run.out << run.err;
        EXPECT_EQ(run.exitCode, 1);
    }
    // A stream the process does not hold cannot be written.
    const ProcessResult closed = Shell("exec \"$0\" a.jpg /dev/fd/7 /Y /Q", dir.path());
    EXPECT_EQ(closed.err, "ERROR: Cannot write output file \"/dev/fd/7\": Bad file descriptor\n");
    EXPECT_EQ(closed.exitCode, 2);
}

// Paths near the system's limit are used relative to the test folder, whose
// own absolute path would push them over it.
TEST_F(FileSafety, LongNamesAndPathsAreWritten) {
    dir.Write("a.jpg", Sample());
    const std::string longName = std::string(244, 'q') + ".htm";
    std::string folder = ".";
    while (4090 - folder.size() > 240) folder += "/" + std::string(199, 'f');
    std::filesystem::create_directories(dir / folder);
    const std::string longPath = folder + "/" + std::string(4090 - folder.size() - 5, 'p') + ".htm";
    ASSERT_EQ(longPath.size(), 4090u);
    for (const std::string& output : {longName, longPath}) {
        RunProcess({"/bin/sh", "-c", "printf old > \"$0\"", output}, dir.path());
        ASSERT_EQ(RunProcess({"/bin/cat", output}, dir.path()).out, "old");
        const ProcessResult run = Run({"a.jpg", output, "/Y", "/Q"});
        EXPECT_EQ(run.out, "") << output.size();
        EXPECT_EQ(RunProcess({"/bin/cat", output}, dir.path()).out, Page("a.jpg", Sample()) + "\r\n")
            << output.size();
    }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// No temporary file can be made there: the page goes into the file itself.
TEST_F(FileSafety, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    const std::string folder = dir / "ro";
    std::filesystem::create_directory(folder);
    const std::string input = dir.Write("a.jpg", Sample());
    const std::string output = dir.Write("ro/out.htm", std::string(5000, 'o'));
    ASSERT_EQ(chmod(output.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const ProcessResult run =
        RunProcess(AsOtherUser({PIXSLING_BINARY, input, output, "/Y", "/Q"}, dir), dir.path());
    EXPECT_EQ(run.out, "") << run.err;
    EXPECT_EQ(ReadFileBytes(output), Page(input, Sample()) + "\r\n");
    // A file it may not write stays as it was.
    ASSERT_EQ(chmod(output.c_str(), 0644), 0);
    const ProcessResult refused =
        RunProcess(AsOtherUser({PIXSLING_BINARY, input, output, "/Y", "/Q"}, dir), dir.path());
    EXPECT_EQ(refused.err, "ERROR: Cannot write output file \"" + output + "\": Permission denied\n");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(ReadFileBytes(output), Page(input, Sample()) + "\r\n");
    // An image converted onto itself there is read whole before it is overwritten.
    chmod(folder.c_str(), 0755);
    const std::string self = dir.Write("ro/self.jpg", Sample());
    ASSERT_EQ(chmod(self.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(RunProcess(AsOtherUser({PIXSLING_BINARY, self, self, "/Y", "/Q"}, dir), dir.path()).out, "");
    EXPECT_EQ(ReadFileBytes(self), Page(self, Sample()) + "\r\n");
    chmod(folder.c_str(), 0755);
}

// Owner and group stay where they may; set-ID bits never come to mean
// another user.
TEST_F(FileSafety, ReplacingKeepsOwnerOrDropsSetId) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to make files of another user";
    const std::string input = dir.Write("a.jpg", Sample());
    const std::string theirs = dir.Write("theirs.htm", "old");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 04751), 0);
    EXPECT_EQ(Run({"a.jpg", "theirs.htm", "/Y", "/Q"}).out, "");
    struct stat info;
    ASSERT_EQ(stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 04751u);

    // Nobody replaces root's set-ID file in a folder open to all.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string roots = dir.Write("roots.htm", "old");
    ASSERT_EQ(chmod(roots.c_str(), 06777), 0);
    EXPECT_EQ(RunProcess(AsOtherUser({PIXSLING_BINARY, input, roots, "/Y", "/Q"}, dir), dir.path()).out, "");
    ASSERT_EQ(stat(roots.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0777u);
    EXPECT_EQ(ReadFileBytes(roots), Page(input, Sample()) + "\r\n");
}

TEST_F(FileSafety, ASignalMidWriteLeavesTheTargetAndNoTemporaryFile) {
    // Zeros cost no disk and take long enough to encode and write.
    std::filesystem::resize_file(dir.Write("big.png", ""), 384u << 20);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                                   SIGVTALRM, SIGPROF, SIGRTMIN + 3}) {
        dir.Write("out.htm", "OLD");
        const pid_t child = StartWriting(dir, 0);
        ASSERT_GT(child, 0) << "no temporary file was seen";
        kill(child, signalNumber);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
        EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "OLD") << signalNumber;
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{}) << signalNumber;
    }
}

// Started with the signal ignored (nohup, a background job of a script), the
// process goes on: the page is written whole and the temporary file renamed.
TEST_F(FileSafety, ASignalIgnoredFromTheStartDoesNotStopTheWrite) {
    std::filesystem::resize_file(dir.Write("big.png", ""), 128u << 20);
    ASSERT_EQ(Run({"big.png", "ref.htm", "/Q"}).exitCode, 1);
    const std::string page = ReadFileBytes(dir / "ref.htm");
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        dir.Write("out.htm", "OLD");
        const pid_t child = StartWriting(dir, signalNumber);
        ASSERT_GT(child, 0) << "no temporary file was seen";
        kill(child, signalNumber);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << signalNumber;
        EXPECT_TRUE(ReadFileBytes(dir / "out.htm") == page) << signalNumber;
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{}) << signalNumber;
    }
}

TEST_F(FileSafety, AFailedLoadSaysWhyOnStandardError) {
    if (kSanitized) GTEST_SKIP() << "a memory limit stops a sanitized program at its start";
    dir.Write("empty.gif", "");
    dir.Write("secret.jpg", Sample());
    ASSERT_EQ(chmod((dir / "secret.jpg").c_str(), 0), 0);
    std::filesystem::create_directory(dir / "folder.png");
    std::filesystem::resize_file(dir.Write("huge.png", ""), 1600000000u);
    struct Case {
        std::string input, error;
    } cases[] = {
        {"missing.jpg", "ERROR: Input file \"missing.jpg\" not found\n"},
        {"empty.gif", "ERROR: Input file \"empty.gif\" is empty\n"},
        {"folder.png", "ERROR: Input file \"folder.png\" is a folder\n"},
        {"secret.jpg", "ERROR: Cannot read input file \"secret.jpg\": Permission denied\n"},
        // Refused from its size alone: under this limit a read would fail.
        // The largest input is the one whose page, this name's included,
        // still fits 2^31 - 1 bytes at 72 characters a line.
        {"huge.png", "ERROR: Input file \"huge.png\" is too large (at most 1567082568 bytes)\n"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunProcess(
            AsOtherUser({"/bin/sh", "-c", "ulimit -v 200000; exec \"$0\" \"$1\" /Q", PIXSLING_BINARY, c.input},
                        dir),
            dir.path());
        EXPECT_EQ(run.out, "") << c.input;
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.exitCode, 2);
    }
}

// A FIFO has no size to convert: it is empty at once, with no writer to wait
// for, like a device.
TEST_F(FileSafety, AFifoOrADeviceAsInputIsEmptyWithoutWaiting) {
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const std::string input : {"pipe.png", "/dev/zero"}) {
        const ProcessResult run =
            RunProcess({"/usr/bin/timeout", "60", PIXSLING_BINARY, input, "/Q", "/FORCE"}, dir.path());
        EXPECT_EQ(run.err, "ERROR: Input file \"" + input + "\" is empty\n");
        EXPECT_EQ(run.exitCode, 2) << input;
    }
}

// The page is written as it is made, through small buffers: a 64 MiB image
// converts, byte for byte, in an address space of 8 MB, to a file and to
// standard output, at widths that break lines in every way.
TEST_F(FileSafety, ALargeImageConvertsExactlyInBoundedMemory) {
    if (kSanitized) GTEST_SKIP() << "a memory limit stops a sanitized program at its start";
    std::string bytes(64u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) % 251);
    bytes.resize(bytes.size() - 1);  // a final partial group
    dir.Write("big.jpg", bytes);
    dir.Write("lim.htm", "OLD\n");
    for (const int width : {0, 4, 72, 76, 1000}) {
        const std::string w = " /W:" + std::to_string(width);
        const ProcessResult run = Shell("ulimit -v 8000; exec \"$0\" big.jpg lim.htm /Y /Q" + w, dir.path());
        EXPECT_EQ(run.out + run.err, "") << width;
        const std::string page = ReferenceBlock("big.jpg", "big.jpg", "jpg", bytes, width < 4 ? 0 : width);
        EXPECT_TRUE(ReadFileBytes(dir / "lim.htm") == page + "\r\n") << width;
        const ProcessResult toStdout = Shell("ulimit -v 8000; exec \"$0\" big.jpg /Q" + w, dir.path());
        EXPECT_TRUE(toStdout.out == page + "\n") << width;
    }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// Standard output appending to the input gets the page of the file as it
// was, whatever its size, as /dev/stdout in its place does.
TEST_F(FileSafety, AppendingThePageToItsOwnInputReadsItFirst) {
    std::string bytes(1u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13) % 256);
    const std::string page = Page("self.jpg", bytes);
    for (const std::string target : {"", "/dev/stdout /Y"}) {
        dir.Write("self.jpg", bytes);
        const ProcessResult run = Shell("exec \"$0\" self.jpg /Q " + target + " >> self.jpg", dir.path());
        EXPECT_EQ(run.err, "") << target;
        EXPECT_TRUE(ReadFileBytes(dir / "self.jpg") == bytes + page + (target.empty() ? "\n" : "\r\n"))
            << target;
    }
}

// A real "shot?.png" is that file, whole, not the first match's size.
TEST_F(FileSafety, AWildcardCharacterInARealNameIsThatName) {
    dir.Write("shota.png", std::string(10, 'a'));
    const std::string bytes(5000, 'q');
    dir.Write("shot?.png", bytes);
    EXPECT_EQ(Run({"shot?.png", "/q"}).out, Page("shot?.png", bytes) + "\n");
}

// The exit code of a child started by StartWriting, once it has ended.
struct Ended {
    int exitCode;
};
Ended Finish(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Without "/Y" the page never replaces an entry, not even one that came
// while the page was being written.
TEST_F(FileSafety, AnEntryThatAppearsMeanwhileIsNeverReplacedWithoutY) {
    std::filesystem::resize_file(dir.Write("big.png", ""), 64u << 20);
    const pid_t child = StartWriting(dir, 0, "/Q");
    ASSERT_GT(child, 0) << "no temporary file was seen";
    kill(child, SIGSTOP);
    dir.Write("out.htm", "precious");
    kill(child, SIGCONT);
    EXPECT_EQ(Finish(child).exitCode, 2);
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "precious");
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// A file written to while it is read gives no page: the old target stays.
TEST_F(FileSafety, AFileRewrittenWhileReadGivesNoPage) {
    const std::string input = dir / "big.png";
    std::filesystem::resize_file(dir.Write("big.png", ""), 64u << 20);
    dir.Write("out.htm", "OLD");
    const pid_t child = StartWriting(dir, 0);
    ASSERT_GT(child, 0) << "no temporary file was seen";
    kill(child, SIGSTOP);
    // The same size, other bytes: only the file's times tell.
    RunProcess({"/bin/sh", "-c", "printf BBBB | dd of=\"$0\" conv=notrunc status=none", input}, dir.path());
    kill(child, SIGCONT);
    EXPECT_EQ(Finish(child).exitCode, 2);
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "OLD");
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// A folder that keeps every entry (append-only) would keep a temporary file
// for good: a replaced file is written in place, a new one is refused.
TEST_F(FileSafety, AnAppendOnlyFolderGetsNoTemporaryFile) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to make a folder append-only";
    const std::string folder = dir / "log";
    std::filesystem::create_directory(folder);
    dir.Write("a.jpg", Sample());
    dir.Write("log/out.htm", "OLD");
    ASSERT_EQ(RunProcess({"/usr/bin/chattr", "+a", folder}, dir.path()).exitCode, 0);
    const ProcessResult replaced = Run({"a.jpg", "log/out.htm", "/Y", "/Q"});
    const ProcessResult created = Run({"a.jpg", "log/new.htm", "/Q"});
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        entries.push_back(entry.path().filename().string());
    }
    RunProcess({"/usr/bin/chattr", "-a", folder}, dir.path());
    EXPECT_EQ(replaced.exitCode, 1) << replaced.err;
    EXPECT_EQ(ReadFileBytes(dir / "log/out.htm"), Page("a.jpg", Sample()) + "\r\n");
    EXPECT_EQ(created.err, "ERROR: Cannot write output file \"log/new.htm\": Operation not permitted\n");
    EXPECT_EQ(created.exitCode, 2);
    EXPECT_EQ(entries, std::vector<std::string>{"out.htm"});
}

// A replaced file keeps its ACL and extended attributes; a new file gets
// what the folder's default ACL gives any new file.
TEST_F(FileSafety, ReplacingKeepsTheAclAndANewFileFollowsTheFolder) {
    dir.Write("a.jpg", Sample());
    const std::string old = dir.Write("acl.htm", "OLD");
    ASSERT_EQ(chmod(old.c_str(), 0600), 0);
    ASSERT_EQ(RunProcess({"/usr/bin/setfacl", "-m", "u:daemon:rw", old}, dir.path()).exitCode, 0);
    ASSERT_EQ(RunProcess({"/usr/bin/setfattr", "-n", "user.note", "-v", "kept", old}, dir.path()).exitCode, 0);
    const std::string before = RunProcess({"/usr/bin/getfacl", "-cp", old}, dir.path()).out;
    ASSERT_NE(before.find("user:daemon:rw-"), std::string::npos) << before;
    ASSERT_EQ(Run({"a.jpg", "acl.htm", "/Y", "/Q"}).exitCode, 1);
    EXPECT_EQ(ReadFileBytes(old), Page("a.jpg", Sample()) + "\r\n");
    EXPECT_EQ(RunProcess({"/usr/bin/getfacl", "-cp", old}, dir.path()).out, before);
    EXPECT_EQ(RunProcess({"/usr/bin/getfattr", "--only-values", "-n", "user.note", old}, dir.path()).out, "kept");

    const std::string folder = dir / "private";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(RunProcess({"/usr/bin/setfacl", "-d", "-m", "g::---,o::---", folder}, dir.path()).exitCode, 0);
    ASSERT_EQ(Run({"a.jpg", "private/new.htm", "/Q"}).exitCode, 1);
    RunProcess({"/usr/bin/touch", folder + "/touched"}, dir.path());
    struct stat page, touched;
    ASSERT_EQ(stat((folder + "/new.htm").c_str(), &page), 0);
    ASSERT_EQ(stat((folder + "/touched").c_str(), &touched), 0);
    EXPECT_EQ(page.st_mode & 07777, touched.st_mode & 07777);
    EXPECT_EQ(page.st_mode & 07777, 0600u);
}

// Written in place where no temporary file may be made, the page's size is
// reserved first: a full disk shows while the old file is still whole.
TEST_F(FileSafety, InPlaceOnAFullDiskKeepsTheOldFile) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to mount a small file system";
    const std::string disk = dir / "disk";
    std::filesystem::create_directory(disk);
    ASSERT_EQ(RunProcess({"/usr/bin/mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", disk}, dir.path()).exitCode, 0);
    std::filesystem::resize_file(dir.Write("big.jpg", ""), 1u << 20);
    const std::string old = std::string(100000, 'o');
    const std::string output = dir.Write("disk/out.htm", old);
    chmod(output.c_str(), 0666);
    chmod(disk.c_str(), 0555);
    const ProcessResult run = RunProcess(
        AsOtherUser({PIXSLING_BINARY, dir / "big.jpg", output, "/Y", "/Q"}, dir), dir.path());
    const std::string after = ReadFileBytes(output);
    RunProcess({"/usr/bin/umount", disk}, dir.path());
    EXPECT_EQ(run.err, "ERROR: Cannot write output file \"" + output + "\": No space left on device\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(after == old);
}
