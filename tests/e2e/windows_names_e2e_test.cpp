// Pixsling.exe under Wine on names that the ANSI calls cannot reach: Unicode
// names, long paths, hidden files, device names, a full disk, Ctrl-C, an
// entry that appears while the page is written.
// Wine is run in a UTF-8 locale, whose ANSI code page is 1252.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/reference_block.h"
#include "term/pty_terminal.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

std::string Exists(const std::string& path) {
    return "ERROR: Output file \"" + path + "\" already exists. Use /Y to overwrite\n";
}
// The system's reason in a "Cannot write" line on standard error; empty
// when `err` is no such line for `path`.
std::string CannotWriteReason(const std::string& err, const std::string& path) {
    const std::string head = "ERROR: Cannot write output file \"" + path + "\": ";
    if (err.rfind(head, 0) != 0 || err.size() < head.size() + 2) return "";
    if (err.compare(err.size() - 2, 2, "\r\n") != 0) return "";
    return err.substr(head.size(), err.size() - head.size() - 2);
}

// A relative Windows path as the test, on POSIX, names the same file.
std::string PosixPath(const std::string& windowsPath) {
    std::string path = windowsPath;
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
}

bool IsTemporaryName(const std::string& name) { return name.rfind(".pxs", 0) == 0; }

bool HasTemporaryFile(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (IsTemporaryName(entry.path().filename().string())) return true;
    }
    return false;
}

class WindowsNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("LC_ALL", "C.UTF-8", 1); }

    std::vector<std::string> Command(const std::vector<std::string>& arguments) const {
        return ToolCommand(arguments);
    }
    ProcessResult Run(const std::vector<std::string>& arguments) {
        return RunProcess(Command(arguments), dir.path());
    }
    std::string Sample() { return ReadFileBytes(PIXSLING_SAMPLE); }
    // A Windows path as typed in `dir`: its folders made, the sample in it.
    void CopySample(const std::string& windowsPath) {
        const std::string path = PosixPath(windowsPath);
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        dir.Write(path, Sample());
    }
    // Makes a folder given by its Windows path; gives its POSIX path.
    std::string Folder(const std::string& windowsPath) {
        const std::string path = PosixPath(windowsPath);
        std::filesystem::create_directories(dir / path);
        return path;
    }

    TempDir dir;
};

struct NameCase {
    std::string typed;    // the input as typed (UTF-8)
    std::string message;  // the input in a redirected message (code page 1252)
    std::string alt;      // the input in the page
    std::string name;     // its last part in the page
};

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    while (count-- > 0) text += piece;
    return text;
}

std::vector<NameCase> NameCases() {
    const std::string zhe = "\xD0\x96";  // Ж: 2 bytes, 1 character
    const std::string tu = "\xE5\x9B\xBE";  // 图: 3 bytes, 1 character
    const std::string longFolder = std::string(150, 'd') + "\\" + Repeat(zhe, 100) + "\\";
    const std::string longName = std::string(46, 'l') + ".gif";
    return {
        {"\xD0\x96\xD1\x83\xD0\xBA.jpg", "???.jpg", "&#1046;&#1091;&#1082;.jpg",
         "&#1046;&#1091;&#1082;.jpg"},
        {"\xCE\xB1\xCE\xB2\xCE\xB3.png", "???.png", "&#945;&#946;&#947;.png",
         "&#945;&#946;&#947;.png"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.gif", "??.gif", "&#26085;&#26412;.gif", "&#26085;&#26412;.gif"},
        {"\xF0\x9F\x90\x9B.ico", "?.ico", "&#128027;.ico", "&#128027;.ico"},
        {"caf\xC3\xA9.jpg", "caf\xE9.jpg", "caf\xE9.jpg", "caf\xE9.jpg"},
        {"a&b'" + zhe + ".bmp", "a&b'?.bmp", "a&amp;b&#39;&#1046;.bmp", "a&amp;b&#39;&#1046;.bmp"},
        {"sub\\" + zhe + ".jpg", "sub\\?.jpg", "sub\\&#1046;.jpg", "&#1046;.jpg"},
        // What follows the last backslash is the page's name: here 90 CJK
        // characters, 274 bytes of UTF-8, never cut. (A single name that long
        // cannot exist on Linux, where Wine keeps it: 255 bytes at most.)
        {"sub\\" + Repeat(tu, 60) + "/" + Repeat(tu, 30) + ".jpg",
         "sub\\" + std::string(60, '?') + "/" + std::string(30, '?') + ".jpg",
         "sub\\" + Repeat("&#22270;", 60) + "/" + Repeat("&#22270;", 30) + ".jpg",
         Repeat("&#22270;", 60) + "/" + Repeat("&#22270;", 30) + ".jpg"},
        {longFolder + longName,
         std::string(150, 'd') + "\\" + std::string(100, '?') + "\\" + longName,
         std::string(150, 'd') + "\\" + Repeat("&#1046;", 100) + "\\" + longName, longName},
    };
}

std::string TypeOf(const std::string& name) { return name.substr(name.rfind('.') + 1); }

// Each name converts to standard output and to a file of its own name, which
// is refused while it exists and replaced with /Y.
TEST_F(WindowsNames, UnicodeAndLongNamesInAndOut) {
    for (const NameCase& item : NameCases()) {
        SCOPED_TRACE(item.typed);
        CopySample(item.typed);
        const std::string page =
            ReferenceBlock(item.alt, item.name, TypeOf(item.typed), Sample(), 72);
        ProcessResult run = Run({item.typed});
        EXPECT_EQ(run.out, Stdout(Banner() + Reading(item.message) + page + "\n"));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 1);

        const std::string target = item.typed + ".htm";
        const std::string targetMessage = item.message + ".htm";
        CopySample(target);
        run = Run({item.typed, target});
        EXPECT_EQ(run.out, Stdout(Banner() + Reading(item.message) + Exists(targetMessage)));
        EXPECT_EQ(run.exitCode, 2);
        run = Run({item.typed, target, "/y", "/q"});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 1);
        const std::string targetPath = PosixPath(target);
        EXPECT_EQ(ReadFileBytes(dir / targetPath), page + "\r\n");
        EXPECT_FALSE(HasTemporaryFile(std::filesystem::path(dir / targetPath).parent_path()));
    }
}

TEST_F(WindowsNames, TypeCheckAndSameFileOnUnicodeNames) {
    const std::string name = "\xD0\x96\xD1\x83\xD0\xBA";  // Жук
    CopySample(name + ".pcx");
    EXPECT_EQ(Run({name + ".pcx"}).out,
              Stdout(Banner() + "ERROR: Unsupported image type '.pcx' - use /FORCE\n"));
    CopySample("x." + name);
    EXPECT_EQ(Run({"x." + name}).out,
              Stdout(Banner() + "ERROR: Unsupported image type '." + std::string(3, '?') +
                     "' - use /FORCE\n"));
    const std::string bytes = Sample();
    CopySample(name + ".JPG");
    EXPECT_EQ(Run({name + ".JPG", name + ".JPG", "/y", "/q"}).out, "");
    const std::string references = "&#1046;&#1091;&#1082;.JPG";
    EXPECT_EQ(ReadFileBytes(dir / (name + ".JPG")),
              ReferenceBlock(references, references, "JPG", bytes, 72) + "\r\n");
}

namespace {

// Runs `command` in a terminal and waits for the Reading and Wrote lines of
// `name`, with the mark as the square.
void ExpectConsoleMessages(const std::vector<std::string>& command, const std::string& name,
                           const std::string& folder) {
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(terminal.Start(command, folder));

    const std::string reading = "\xE2\x96\xA0 Reading: \"" + name + ".jpg\" ...";
    const std::string wrote = "\xE2\x96\xA0 Wrote:   \"" + name + ".htm\"";
    EXPECT_TRUE(terminal.WaitUntil([&] {
        const std::string screen = terminal.Dump();
        return screen.find(reading) != std::string::npos && screen.find(wrote) != std::string::npos;
    })) << terminal.Dump();
    EXPECT_TRUE(terminal.WaitForExit());
}

}  // namespace

// On a console the messages carry the names as typed and the progress mark
// as the small filled square, whatever the console's code page: its OEM one,
// or UTF-8 (65001), where the mark's byte would be no character at all.
TEST_F(WindowsNames, AConsoleShowsNamesAsTyped) {
    const std::string name = "\xD0\x96\xD1\x83\xD0\xBA";  // Жук
    CopySample(name + ".jpg");
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "code page 65001" : "OEM code page");
        std::filesystem::remove(dir / (name + ".htm"));
        std::vector<std::string> command = Command({name + ".jpg", name + ".htm"});
        if (utf8) {
            // cmd finds the program by its Windows path: Wine's Z: is the root.
            std::string program = "Z:" + std::string(PIXSLING_BINARY);
            for (char& c : program) c = c == '/' ? '\\' : c;
            command = {PIXSLING_WINE, "cmd", "/c",
                       "chcp 65001 >nul & " + program + " " + name + ".jpg " + name + ".htm"};
        }
        ExpectConsoleMessages(command, name, dir.path());
    }
}


// The page's size comes from the open handle, not from the directory entry,
// which for an NTFS symbolic link is the link's own (0 bytes). Wine 8 cannot
// show that entry: it follows a Unix link in the directory listing too, so
// this row passes with either size and only guards the link's whole page.
TEST_F(WindowsNames, AnInputReachedThroughALinkGivesTheWholePage) {
    CopySample("real.jpg");
    std::filesystem::create_symlink("real.jpg", dir / "link.jpg");
    const ProcessResult run = Run({"link.jpg", "/q"});
    EXPECT_EQ(run.out, Stdout(ReferenceBlock("link.jpg", "link.jpg", "jpg", Sample(), 72) + "\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(WindowsNames, WildcardsOnlyWhereTyped) {
    CopySample("\xD0\x96\xD1\x83\xD0\xBA.jpg");
    // "???.jpg" is what the ANSI arguments made of the name: a wildcard that
    // found the file. Typed by the user it still is one.
    const ProcessResult typed = Run({"???.jpg", "/q"});
    EXPECT_EQ(typed.err.rfind("ERROR: Cannot read input file \"???.jpg\"", 0), 0u) << typed.err;
    const ProcessResult other = Run({"\xD0\x96\xD1\x83\xD1\x83.jpg", "/q"});
    EXPECT_EQ(other.out, "");
    EXPECT_EQ(other.err, "ERROR: Input file \"???.jpg\" not found\r\n");
}

// Existing targets need /Y, whatever their path; a long one is never taken
// for missing nor written in place.
TEST_F(WindowsNames, OutputTargets) {
    CopySample("in.jpg");
    const std::string page = ReferenceBlock("in.jpg", "in.jpg", "jpg", Sample(), 72) + "\r\n";
    const std::string deep = Folder(std::string(150, 'f') + "\\" + std::string(120, 'g'));
    struct Target {
        std::string typed;  // as given to the tool
        std::string file;   // its POSIX path in the folder
    };
    const Target targets[] = {
        {std::string(150, 'f') + "\\" + std::string(120, 'g') + "\\out.htm", deep + "/out.htm"},
        {std::string(246, 'q') + ".htm", std::string(246, 'q') + ".htm"},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.typed);
        ProcessResult run = Run({"in.jpg", target.typed, "/q"});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFileBytes(dir / target.file), page);
        dir.Write(target.file, "keep me");
        run = Run({"in.jpg", target.typed, "/q"});
        EXPECT_EQ(run.out, Stdout(Exists(target.typed)));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(ReadFileBytes(dir / target.file), "keep me");
        run = Run({"in.jpg", target.typed, "/q", "/y"});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(ReadFileBytes(dir / target.file), page);
        EXPECT_FALSE(HasTemporaryFile(std::filesystem::path(dir / target.file).parent_path()));
    }
}

// Device names exist however they are spelt, "\\.\" form included: they
// need /Y, and then take the page directly. Wine gives COM1 a serial port,
// which the test leaves unwritten.
TEST_F(WindowsNames, DeviceNamesNeedOverwrite) {
    CopySample("in.jpg");
    for (const std::string device : {"NUL", "nul", "NUL.htm", "\\\\.\\NUL", "COM1",
                                     "COM1.png", "\\\\.\\COM1"}) {
        SCOPED_TRACE(device);
        ProcessResult run = Run({"in.jpg", device, "/q"});
        EXPECT_EQ(run.out, Stdout(Exists(device)));
        EXPECT_EQ(run.exitCode, 2);
        if (device.find("COM1") != std::string::npos) continue;
        run = Run({"in.jpg", device, "/y"});
        EXPECT_EQ(run.out, Stdout(Banner() + Reading("in.jpg") + Wrote(device)));
        EXPECT_EQ(run.exitCode, 1);
    }
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"in.jpg"});
}

TEST_F(WindowsNames, ReplacingKeepsTheHiddenAttribute) {
    CopySample("in.jpg");
    dir.Write("hidden.htm", "keep me");
    const std::vector<std::string> attrib = {PIXSLING_WINE, "cmd", "/c", "attrib"};
    std::vector<std::string> hide = attrib;
    hide.insert(hide.end(), {"+h", "hidden.htm"});
    ASSERT_EQ(RunProcess(hide, dir.path()).exitCode, 0);
    std::vector<std::string> show = attrib;
    show.push_back("hidden.htm");
    ASSERT_EQ(RunProcess(show, dir.path()).out.substr(0, 5), "A   H");
    EXPECT_EQ(Run({"in.jpg", "hidden.htm", "/q", "/y"}).out, "");
    EXPECT_EQ(ReadFileBytes(dir / "hidden.htm"),
              ReferenceBlock("in.jpg", "in.jpg", "jpg", Sample(), 72) + "\r\n");
    EXPECT_EQ(RunProcess(show, dir.path()).out.substr(0, 5), "A   H");
}

// A small file system (tmpfs `options`), mounted for the test where the
// system lets it.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& path, const char* options) : path_(path) {
        std::filesystem::create_directory(path_);
        mounted_ = mount("pixsling-test", path_.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST_F(WindowsNames, AFullDiskAtALongPathLosesNothing) {
    SmallFileSystem disk(dir / "disk", "size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs CAP_SYS_ADMIN";
    const std::string folder = "disk\\" + std::string(150, 'f') + "\\" + std::string(120, 'g');
    const std::string deep = Folder(folder);
    dir.Write(deep + "/out.htm", "keep me");
    std::string bytes(2 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 >> 5);
    dir.Write("big.png", bytes);
    const std::string target = folder + "\\out.htm";
    const ProcessResult run = Run({"big.png", target, "/q", "/y"});
    EXPECT_EQ(run.out, "");
    EXPECT_NE(CannotWriteReason(run.err, target), "") << run.err;
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadFileBytes(dir / deep + "/out.htm"), "keep me");
    EXPECT_FALSE(HasTemporaryFile(dir / deep));
}

// A folder that takes no new file (its file system has no inode left) is
// full, not forbidden: an existing target is never written in place there,
// where a failure part way would destroy it, and a new one cannot be made.
// (The folder that forbids new files, where writing in place is allowed,
// cannot be shown: the tests run as root, whom Wine lets write anywhere.)
TEST_F(WindowsNames, WithoutRoomForATemporaryFileNothingIsWritten) {
    SmallFileSystem disk(dir / "full", "size=1m,nr_inodes=2");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs CAP_SYS_ADMIN";
    const std::string old(5000, 'x');
    dir.Write("full/out.htm", old);
    CopySample("in.jpg");
    EXPECT_EQ(Run({"in.jpg", "full\\out.htm", "/q"}).out, Stdout(Exists("full\\out.htm")));
    for (const std::string target : {"full\\out.htm", "full\\new.htm"}) {
        SCOPED_TRACE(target);
        const ProcessResult run = Run({"in.jpg", target, "/q", "/y"});
        EXPECT_EQ(run.out, "");
        EXPECT_NE(CannotWriteReason(run.err, target), "") << run.err;
        EXPECT_EQ(run.exitCode, 2);
    }
    EXPECT_EQ(ReadFileBytes(dir / "full/out.htm"), old);
    EXPECT_FALSE(std::filesystem::exists(dir / "full/new.htm"));
    EXPECT_FALSE(HasTemporaryFile(dir / "full"));
}

// Waits, with a deadline, until a temporary file shows in `folder`; false
// when the process ended first or the deadline passed.
bool WaitForTemporaryFile(pid_t child, const std::string& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline && waitpid(child, &status, WNOHANG) == 0) {
        if (HasTemporaryFile(folder)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Ctrl-C as soon as the temporary file appears: SIGINT, which Wine turns
// into the console's Ctrl-C event.
TEST_F(WindowsNames, CtrlCRemovesTheTemporaryFile) {
    std::filesystem::resize_file(dir.Write("big.jpg", ""), 400 << 20);  // sparse
    dir.Write("out.htm", "keep me");
    const pid_t child = StartProcess(Command({"big.jpg", "out.htm", "/q", "/y"}), dir.path());
    ASSERT_GT(child, 0);
    const bool seen = WaitForTemporaryFile(child, dir.path());
    kill(child, seen ? SIGINT : SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(seen) << "no temporary file appeared while the page was written";
    EXPECT_FALSE(HasTemporaryFile(dir.path()));
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "keep me");
}

// Starts a run detached, as StartProcess does, with its standard output and
// standard error going to the files `out` and `err`.
pid_t StartCaptured(const std::vector<std::string>& command, const std::string& folder,
                    const std::string& out, const std::string& err) {
    std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$@\" >\"$OUT\" 2>\"$ERR\"", "sh"};
    shell.insert(shell.end(), command.begin(), command.end());
    setenv("OUT", out.c_str(), 1);
    setenv("ERR", err.c_str(), 1);
    return StartProcess(shell, folder);
}

// Without /Y, an entry that takes the target's name while the page is
// written is the user's: the page does not replace it.
TEST_F(WindowsNames, AnEntryThatAppearsMeanwhileIsKept) {
    std::filesystem::resize_file(dir.Write("big.jpg", ""), 160 << 20);  // sparse
    TempDir capture;
    const pid_t child = StartCaptured(Command({"big.jpg", "out.htm", "/q"}), dir.path(),
                                      capture / "out", capture / "err");
    ASSERT_GT(child, 0);
    const bool seen = WaitForTemporaryFile(child, dir.path());
    if (seen) dir.Write("out.htm", "theirs");
    if (!seen) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "no temporary file appeared while the page was written";
    EXPECT_EQ(ReadFileBytes(capture / "out"), Stdout(Exists("out.htm")));
    EXPECT_EQ(ReadFileBytes(capture / "err"), "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "theirs");
    EXPECT_FALSE(HasTemporaryFile(dir.path()));
}

// No test of a link that leads nowhere: Wine 8 cannot make one
// (CreateSymbolicLinkW reports success and makes nothing), and it does not
// see a POSIX link that leads nowhere at all, so Pixsling.exe under Wine
// takes one for a missing entry, which its page then replaces.

}  // namespace
