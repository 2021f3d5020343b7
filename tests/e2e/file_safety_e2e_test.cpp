// What only the POSIX program has to get right about files: the names of
// its open streams, paths near the system's limit, odd inputs, too little
// memory. The targets and faults it shares with Pixsling.exe are rows of the
// safety table (safety_table_test.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/other_user.h"
#include "support/reference_page.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

std::string Page(const std::string& path, const std::string& bytes) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string type = name.substr(name.rfind('.') + 1);
    return ReferencePage(path, name, type, bytes, 72);
}



// The command as the user "nobody" when we are root, with a copy of the
// program that user can reach.
std::vector<std::string> AsOtherUser(std::vector<std::string> command, const TempDir& dir) {
    return ::AsOtherUser(std::move(command), PIXSLING_BINARY, dir.path());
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
    // A stream the process does not hold cannot be written, nor one that was
    // closed when it started (held on the null device meanwhile).
    for (const std::string line : {"/dev/fd/7", "/dev/stdin <&-", "/dev/stdout >&-"}) {
        const std::string target = line.substr(0, line.find(' '));
        const ProcessResult closed = Shell("exec \"$0\" a.jpg " + line + " /Y /Q", dir.path());
        EXPECT_EQ(closed.err, "ERROR: Cannot write output file \"" + target + "\": Bad file descriptor\n")
            << line;
        EXPECT_EQ(closed.exitCode, 2) << line;
    }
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

#ifndef PIXSLING_SANITIZED  // a sanitized program cannot start under a memory limit
// The reasons both programs give are checked in conversion_e2e_test.cpp;
// these two need a user whom permissions bind, and a memory limit.
TEST_F(FileSafety, AFailedLoadSaysWhyOnStandardError) {
    dir.Write("secret.jpg", Sample());
    ASSERT_EQ(chmod((dir / "secret.jpg").c_str(), 0), 0);
    std::filesystem::resize_file(dir.Write("huge.png", ""), 1600000000u);
    struct Case {
        std::string input, error;
    } cases[] = {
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
#endif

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

#ifndef PIXSLING_SANITIZED  // a sanitized program cannot start under a memory limit
// The page is written as it is made, through small buffers: a 64 MiB image
// converts, byte for byte, in an address space of 8 MB, to a file and to
// standard output, at widths that break lines in every way.
TEST_F(FileSafety, ALargeImageConvertsExactlyInBoundedMemory) {
    std::string bytes(64u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7) % 251);
    bytes.resize(bytes.size() - 1);  // a final partial group
    dir.Write("big.jpg", bytes);
    dir.Write("lim.htm", "OLD\n");
    for (const int width : {0, 4, 72, 76, 1000}) {
        const std::string w = " /W:" + std::to_string(width);
        const ProcessResult run = Shell("ulimit -v 8000; exec \"$0\" big.jpg lim.htm /Y /Q" + w, dir.path());
        EXPECT_EQ(run.out + run.err, "") << width;
        const std::string page = ReferencePage("big.jpg", "big.jpg", "jpg", bytes, width < 4 ? 0 : width);
        EXPECT_TRUE(ReadFileBytes(dir / "lim.htm") == page + "\r\n") << width;
        const ProcessResult toStdout = Shell("ulimit -v 8000; exec \"$0\" big.jpg /Q" + w, dir.path());
        EXPECT_TRUE(toStdout.out == page + "\n") << width;
    }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}
#endif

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

// Written in place, a page larger than the file size limit allows is
// refused before the old file's first byte changes.
TEST_F(FileSafety, AFileSizeLimitStopsAnInPlaceWriteBeforeItStarts) {
    std::filesystem::resize_file(dir.Write("big.jpg", ""), 1u << 20);
    std::filesystem::create_directory(dir / "ro");
    const std::string output = dir.Write("ro/out.htm", "KEEP");
    ASSERT_EQ(chmod(output.c_str(), 0666), 0);
    ASSERT_EQ(chmod((dir / "ro").c_str(), 0555), 0);
    const ProcessResult run = RunProcess(
        AsOtherUser({"/bin/sh", "-c", "ulimit -f 1000; exec \"$0\" big.jpg ro/out.htm /Y /Q", PIXSLING_BINARY},
                    dir),
        dir.path());
    chmod((dir / "ro").c_str(), 0755);
    EXPECT_EQ(run.err, "ERROR: Cannot write output file \"ro/out.htm\": File too large\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadFileBytes(output), "KEEP");
}

// Two /Y runs at once onto one file written in place (a second name keeps
// it from being replaced): one whole page at the end, never a mix of the
// two; a run that finds the other writing refuses and says why.
TEST_F(FileSafety, TwoRunsWritingOneFileInPlaceNeverMixTheirPages) {
    std::string large(3u << 20, '\0'), small(1u << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7) % 251);
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<char>((i * 11) % 241);
    dir.Write("large.png", large);
    dir.Write("small.png", small);
    const std::string pages[] = {Page("large.png", large) + "\r\n", Page("small.png", small) + "\r\n"};
    const std::string busy = "ERROR: Cannot write output file \"out.htm\": It is locked by another program\n";
    int refused = 0;
    for (int round = 0; round < 30; ++round) {
        dir.Write("out.htm", "OLD");
        std::filesystem::remove(dir / "second.htm");
        std::filesystem::create_hard_link(dir / "out.htm", dir / "second.htm");
        ProcessResult runs[2];
        std::thread other([&] { runs[1] = Run({"small.png", "out.htm", "/Y", "/Q"}); });
        runs[0] = Run({"large.png", "out.htm", "/Y", "/Q"});
        other.join();
        const std::string written = ReadFileBytes(dir / "out.htm");
        EXPECT_TRUE(written == pages[0] || written == pages[1]) << round << ": " << written.size() << " bytes";
        EXPECT_TRUE(ReadFileBytes(dir / "second.htm") == written) << round;
        for (const ProcessResult& run : runs) {
            EXPECT_TRUE((run.exitCode == 1 && run.err.empty()) || (run.exitCode == 2 && run.err == busy))
                << round << ": " << run.exitCode << " " << run.err;
            refused += run.exitCode == 2 ? 1 : 0;
        }
        EXPECT_TRUE(runs[0].exitCode == 1 || runs[1].exitCode == 1) << round;
    }
    std::printf("%d of 60 runs found the other writing and refused\n", refused);
}

// Standard output named as the output path, without /Q: the title bar and
// the "Reading" line, then the page, then the "Wrote" line, in that order,
// whether the stream is a pipe or a file.
TEST_F(FileSafety, TheMessagesFrameThePageOnStandardOutputNamedAsAPath) {
    dir.Write("a.jpg", Sample());
    const std::string page = Page("a.jpg", Sample());
    const std::string plain = Run({"a.jpg"}).out;
    ASSERT_GT(plain.size(), page.size() + 1);
    ASSERT_EQ(plain.substr(plain.size() - page.size() - 1), page + "\n");
    const std::string head = plain.substr(0, plain.size() - page.size() - 1);
    const std::size_t reading = head.rfind(" Reading: ");
    ASSERT_NE(reading, std::string::npos);
    const std::string mark = head.substr(head.rfind('\n', reading) + 1, reading - head.rfind('\n', reading) - 1);
    const std::string expected = head + page + "\r\n" + mark + " Wrote:   \"/dev/stdout\"\n";
    const ProcessResult piped = Run({"a.jpg", "/dev/stdout", "/Y"});
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.out, expected);
    const ProcessResult toFile = Shell("exec \"$0\" a.jpg /dev/stdout /Y > shown.txt", dir.path());
    EXPECT_EQ(toFile.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "shown.txt"), expected);
}
