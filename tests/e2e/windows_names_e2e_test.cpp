// Pixsling.exe under Wine on names that the ANSI calls cannot reach: Unicode
// names, long paths, hidden files, device names; and what only Windows has:
// a Windows program's pipe as standard input, the console's own text, a
// Windows folder that holds an open file. The targets and faults it
// shares with the POSIX program are rows of the safety table
// (safety_table_test.cpp).
// Wine is run in a UTF-8 locale, whose ANSI code page is 1252.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/reference_page.h"
#include "term/pty_terminal.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

std::string Exists(const std::string& path) {
    return "ERROR: Output file \"" + path + "\" already exists. Use /Y to overwrite\n";
}
// A relative Windows path as the test, on POSIX, names the same file.
std::string PosixPath(const std::string& windowsPath) {
    std::string path = windowsPath;
    for (char& c : path) c = c == '\\' ? '/' : c;
    return path;
}

// An absolute POSIX path as Windows names it below Wine's Z: drive, without the drive.
std::string WindowsPath(const std::string& posixPath) {
    std::string path = posixPath;
    for (char& c : path) c = c == '/' ? '\\' : c;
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

// The sample is a JPEG: under another image type's name it is warned about.
std::string TypeWarning(const NameCase& item) {
    const std::string type = TypeOf(item.typed);
    if (type == "jpg" || type == "jpeg") return "";
    return Stdout("WARNING: \"" + item.message + "\" holds a JPEG image\n");
}

// Each name converts to standard output and to a file of its own name, which
// is refused while it exists and replaced with /Y.
TEST_F(WindowsNames, UnicodeAndLongNamesInAndOut) {
    for (const NameCase& item : NameCases()) {
        SCOPED_TRACE(item.typed);
        CopySample(item.typed);
        const std::string page =
            ReferencePage(item.alt, item.name, TypeOf(item.typed), Sample(), 72);
        ProcessResult run = Run({item.typed});
        EXPECT_EQ(run.out, Stdout(Banner() + Reading(item.message) + page + "\n"));
        EXPECT_EQ(run.err, TypeWarning(item));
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
              ReferencePage(references, references, "JPG", bytes, 72) + "\r\n");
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
    EXPECT_EQ(run.out, Stdout(ReferencePage("link.jpg", "link.jpg", "jpg", Sample(), 72) + "\n"));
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
    const std::string page = ReferencePage("in.jpg", "in.jpg", "jpg", Sample(), 72) + "\r\n";
    const std::string deep = Folder(std::string(150, 'f') + "\\" + std::string(120, 'g'));
    struct Target {
        std::string typed;  // as given to the tool
        std::string file;   // its POSIX path in the folder
    };
    const Target targets[] = {
        {std::string(150, 'f') + "\\" + std::string(120, 'g') + "\\out.htm", deep + "/out.htm"},
        {std::string(246, 'q') + ".htm", std::string(246, 'q') + ".htm"},
        // A file on a drive in the device namespace is a file, not a device.
        {"\\\\.\\Z:" + WindowsPath(dir.path()) + "\\device-form.htm", "device-form.htm"},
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
// need /Y, and then take the page directly (NUL itself is a row of the
// safety table). Wine gives COM1 a serial port, which the test leaves
// unwritten.
TEST_F(WindowsNames, DeviceNamesNeedOverwrite) {
    CopySample("in.jpg");
    for (const std::string device : {"nul", "NUL.htm", "\\\\.\\NUL", "COM1",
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
              ReferencePage("in.jpg", "in.jpg", "jpg", Sample(), 72) + "\r\n");
    EXPECT_EQ(RunProcess(show, dir.path()).out.substr(0, 5), "A   H");
}

}  // namespace

namespace {

// The program as a Windows program names it: Wine's Z: is the root.
std::string WindowsProgram() { return "Z:" + WindowsPath(PIXSLING_BINARY); }

// The page the POSIX program writes for `bytes` coming through a pipe.
std::string PosixPageOfStream(const TempDir& dir, const std::string& bytes) {
    dir.Write("stream.bin", bytes);
    const ProcessResult run = RunProcess(
        {"/bin/sh", "-c", "cat stream.bin | \"$0\" - posix.htm /Q", PIXSLING_POSIX_BINARY}, dir.path());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string page = ReadFileBytes(dir / "posix.htm");
    std::filesystem::remove(dir / "posix.htm");
    return page;
}

}  // namespace

// Standard input as a Windows program pipes it in (CreatePipe), whose end
// reads as ERROR_BROKEN_PIPE on Windows and under Wine alike; a shell's pipe
// under Wine is a Unix pipe, which never shows it. The whole image, a large
// one that takes many reads, and a pipe closed after half the image each
// give the page the POSIX program gives for the same stream.
TEST_F(WindowsNames, AWindowsAnonymousPipeIsReadToItsEnd) {
    const std::string sample = Sample();
    const std::string large = sample + std::string(3 << 20, 'x');
    dir.Write("in.jpg", sample);
    dir.Write("large.jpg", large);
    struct Case {
        const char* image;
        std::size_t count;
    };
    for (const Case& c : {Case{"in.jpg", sample.size()}, Case{"in.jpg", sample.size() / 2},
                          Case{"large.jpg", large.size()}}) {
        SCOPED_TRACE(std::string(c.image) + ", " + std::to_string(c.count) + " bytes");
        const std::string bytes = ReadFileBytes(dir / c.image).substr(0, c.count);
        const ProcessResult run =
            RunProcess({PIXSLING_WINE, std::string(PIXSLING_WINDOWS_TOOLS) + "/pipe_feeder.exe", c.image,
                        std::to_string(c.count), WindowsProgram(), "-", "page.htm", "/Q"},
                       dir.path());
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 1);
        const std::string page = ReadFileBytes(dir / "page.htm");
        EXPECT_TRUE(page == PosixPageOfStream(dir, bytes)) << page.substr(0, 300);
        EXPECT_NE(page.find("src=\"data:image/jpeg;base64,"), std::string::npos) << page.substr(0, 300);
        std::filesystem::remove(dir / "page.htm");
    }
}

// On a console "/MD" and "/CSS", whose names are UTF-8, show them as the
// page and "/IMG" do theirs, in the ANSI code page: as the characters they
// are (the C runtime's console write took UTF-8's bytes for the console's
// code page: "café" showed as "cafÃ©").
TEST_F(WindowsNames, AConsoleShowsTheNamesOfEveryForm) {
    const std::string name = "caf\xC3\xA9";
    CopySample(name + ".jpg");
    struct Form {
        const char* flag;
        std::string shown;
    };
    for (const Form& form : {Form{"/MD", name + "\\.jpg](data:image/jpeg;base64,"}, Form{"/CSS", "." + name + " {"},
                             Form{"/IMG", "alt=\"Inline image: " + name + ".jpg\""}}) {
        SCOPED_TRACE(form.flag);
        PtyTerminal terminal(25, 200);
        ASSERT_TRUE(terminal.Start(Command({name + ".jpg", form.flag, "/Q"}), dir.path()));
        EXPECT_TRUE(terminal.WaitUntil([&] {
            return terminal.Dump().find(form.shown) != std::string::npos;
        })) << terminal.Dump();
        EXPECT_TRUE(terminal.WaitForExit());
        EXPECT_EQ(terminal.Dump().find("caf\xC3\x83"), std::string::npos) << terminal.Dump();
    }
}

namespace {

// The temporary file in `folder` once it holds some of the page; empty when
// none came within the deadline.
std::string AwaitWrittenTemporaryFile(const std::string& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::error_code gone;
            if (IsTemporaryName(entry.path().filename().string()) && entry.file_size(gone) > 0 && !gone) {
                return entry.path().filename().string();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

}  // namespace

// A folder on the target's path renamed while the page is written, by a
// Linux program (Windows does not rename a folder that holds an open file):
// the page goes nowhere and the old file stays. Its temporary file, still
// open, is emptied and deleted through its handle; Wine deletes by the
// path a file was opened under, so there an empty file stays in the renamed
// folder (a Wine limit the README names). Before, the file held the whole
// page.
TEST_F(WindowsNames, AFolderRenamedWhileThePageIsWritten) {
    std::filesystem::resize_file(dir.Write("big.png", ""), 160u << 20);
    std::filesystem::create_directories(dir / "sub");
    dir.Write("sub/out.htm", "OLD");
    const pid_t child = StartProcess(Command({"big.png", "sub\\out.htm", "/y", "/q"}), dir.path());
    const bool seen = !AwaitWrittenTemporaryFile(dir / "sub").empty();
    kill(child, SIGSTOP);
    std::filesystem::rename(dir / "sub", dir / "moved");
    kill(child, SIGCONT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "no temporary file appeared while the page was written";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(ReadFileBytes(dir / "moved/out.htm"), "OLD");
    for (const auto& entry : std::filesystem::directory_iterator(dir / "moved")) {
        if (IsTemporaryName(entry.path().filename().string())) {
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << entry.path();
        }
    }
}

// A named pipe as the output (\\.\pipe\NAME), its server of one instance:
// without /Y it is there, and left alone; with /Y the page is its one
// client. Before, the look-up opened it, which connected: the server took
// an empty stream each time, and the page then found it busy.
TEST_F(WindowsNames, ANamedPipeTakesThePageAsItsOneClient) {
    CopySample("in.jpg");
    const std::string name = "pixsling-e2e-" + std::to_string(getpid());
    const pid_t server = StartProcess({PIXSLING_WINE, std::string(PIXSLING_WINDOWS_TOOLS) + "/pipe_server.exe",
                                       name, "ready", "received"},
                                      dir.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(dir / "ready") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "ready")) << "the server never made its pipe";
    const std::string pipe = "\\\\.\\pipe\\" + name;
    ProcessResult run = Run({"in.jpg", pipe, "/q"});
    EXPECT_EQ(run.out, Stdout(Exists(pipe)));
    EXPECT_EQ(run.exitCode, 2);
    run = Run({"in.jpg", pipe, "/q", "/y"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 1);
    int status = 0;
    while (waitpid(server, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(server, &status, WNOHANG) == 0) {
        kill(server, SIGKILL);
        waitpid(server, &status, 0);
        ADD_FAILURE() << "the server never took a page";
    }
    EXPECT_EQ(ReadFileBytes(dir / "received.1"), ReferencePage("in.jpg", "in.jpg", "jpg", Sample(), 72) + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "received.2"));
}
