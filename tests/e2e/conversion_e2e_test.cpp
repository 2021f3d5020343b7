// The built program run on real files: exact output bytes, files and exit codes.
// Built twice: for the POSIX program, and for Pixsling.exe under Wine
// (PIXSLING_UNDER_WINE), whose standard output is in text mode.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/reference_page.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {



class Conversion : public ::testing::Test {
protected:
    ProcessResult Run(const std::vector<std::string>& arguments,
                      StdoutTarget target = StdoutTarget::Capture) {
        std::vector<std::string> command = ToolCommand();
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProcess(command, dir.path(), target);
    }
    std::string Sample() { return ReadFileBytes(PIXSLING_SAMPLE); }
    std::string CopySample(const std::string& name) { return dir.Write(name, Sample()); }

    TempDir dir;
};

}  // namespace

TEST_F(Conversion, SampleToStandardOutput) {
    CopySample("bullet.jpg");
    const ProcessResult run = Run({"bullet.jpg"});
    EXPECT_EQ(run.out, Stdout(Banner() + Reading("bullet.jpg") +
                              ReferencePage("bullet.jpg", "bullet.jpg", "jpg", Sample(), 72) + "\n"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(Conversion, QuietRunWritesThePageAlone) {
    CopySample("b.PNG");
    const ProcessResult run = Run({"/q", "b.PNG", "/w:5"});
    EXPECT_EQ(run.out, Stdout(ReferencePage("b.PNG", "b.PNG", "PNG", Sample(), 8) + "\n"));
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(Conversion, ToAFileWithCrLf) {
    CopySample("bullet.jpg");
    const ProcessResult run = Run({"bullet.jpg", "out.htm"});
    EXPECT_EQ(run.out, Stdout(Banner() + Reading("bullet.jpg") + Wrote("out.htm")));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"),
              ReferencePage("bullet.jpg", "bullet.jpg", "jpg", Sample(), 72) + "\r\n");
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"bullet.jpg", "out.htm"}));
}

TEST_F(Conversion, ExistingOutputNeedsOverwrite) {
    CopySample("bullet.jpg");
    dir.Write("out.htm", "keep me");
    const std::string refusal = "ERROR: Output file \"out.htm\" already exists. Use /Y to overwrite\n";
    ProcessResult run = Run({"bullet.jpg", "out.htm"});
    EXPECT_EQ(run.out, Stdout(Banner() + Reading("bullet.jpg") + refusal));
    EXPECT_EQ(run.exitCode, 2);
    run = Run({"/Q", "bullet.jpg", "out.htm"});
    EXPECT_EQ(run.out, Stdout(refusal));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "keep me");

    ASSERT_EQ(chmod((dir / "out.htm").c_str(), 0640), 0);
    run = Run({"bullet.jpg", "out.htm", "-y"});
    EXPECT_EQ(run.out, Stdout(Banner() + Reading("bullet.jpg") + Wrote("out.htm")));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"),
              ReferencePage("bullet.jpg", "bullet.jpg", "jpg", Sample(), 72) + "\r\n");
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"bullet.jpg", "out.htm"}));
    if (!kUnderWine) {  // Windows files carry no POSIX permission bits to keep
        struct stat info;
        ASSERT_EQ(stat((dir / "out.htm").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
}

// A long page replacing a file is sent to the disk in steps while it is
// written; it must arrive whole, as a new file's page does.
TEST_F(Conversion, LongPagesReplaceFilesWhole) {
    std::string bytes((9u << 20) + 5, '\0');
    for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 7 + at / 251);
    dir.Write("long.png", bytes);
    const std::string page = ReferencePage("long.png", "long.png", "png", bytes, 72) + "\r\n";
    dir.Write("old.htm", std::string(20u << 20, 'o'));
    for (const std::string output : {"old.htm", "new.htm"}) {
        const ProcessResult run = Run({"long.png", output, "/y", "/q"});
        EXPECT_EQ(run.out + run.err, "") << output;
        EXPECT_EQ(run.exitCode, 1) << output;
        EXPECT_TRUE(ReadFileBytes(dir / output) == page) << output;
    }
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"long.png", "new.htm", "old.htm"}));
}

TEST_F(Conversion, ConvertingAFileOntoItself) {
    const std::string bytes = Sample();
    CopySample("self.jpg");
    const ProcessResult run = Run({"self.jpg", "self.jpg", "/y", "/q"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "self.jpg"),
              ReferencePage("self.jpg", "self.jpg", "jpg", bytes, 72) + "\r\n");
}

// Each accepted extension, in any letter case, passes the type check: the
// run goes on to the "Reading" line, which a refused type never reaches. The
// extension is matched whole: one that an accepted one begins or ends, or
// that begins or ends with an accepted one, is refused, and so is none at
// all. A refused name needs no file; under /Q it is refused silently, and
// /FORCE converts it.
TEST_F(Conversion, AcceptedExtensions) {
    for (const std::string name : {"a.bmp", "a.gif", "a.jpg", "a.jpeg", "a.png", "a.ico", "PICTURE.JPG",
                                   "x.Jpeg", "b.BMP"}) {
        CopySample(name);
        const std::string head = Stdout(Banner() + Reading(name));
        EXPECT_EQ(Run({name}).out.substr(0, head.size()), head) << name;
    }
    for (const std::string name : {"a.jpe", "a.pcx", "a.jpeg.txt", "x.jpgx", "a.jpegs", "a.PNGX", "a.icon",
                                   "a.bm", "a.gi", "a.jp", "a.xjpg", "a.apng", "a.mbmp", "a.jpg2"}) {
        CopySample(name);
        const std::size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        const ProcessResult run = Run({name});
        EXPECT_EQ(run.out, Stdout(Banner() + "ERROR: Unsupported image type '" + extension + "' - use /FORCE\n"))
            << name;
        EXPECT_EQ(run.exitCode, 2) << name;
    }
    const ProcessResult unseen = Run({"x.jpe"});
    EXPECT_EQ(unseen.out, Stdout(Banner() + "ERROR: Unsupported image type '.jpe' - use /FORCE\n"));
    const ProcessResult quiet = Run({"a.pcx", "/q"});
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_EQ(quiet.exitCode, 2);
    // Without an extension the bytes tell the type; a file that cannot be
    // opened says why (see stdin_e2e_test); a known type passes as its
    // extension would, any other needs /FORCE.
    dir.Write("noext", "not an image");
    EXPECT_EQ(Run({"noext"}).out,
              Stdout(Banner() + "ERROR: Unsupported image type 'application/octet-stream' - use /FORCE\n"));
    EXPECT_NE(Run({"noext", "/force", "/q"}).out.find("src=\"data:application/octet-stream;base64,"),
              std::string::npos);
    EXPECT_EQ(Run({"missing"}).out, Stdout(Banner() + Reading("missing")));
    CopySample("jpeg");
    EXPECT_EQ(Run({"jpeg", "/q"}).out, Stdout(ReferencePage("jpeg", "jpeg", "jpeg", Sample(), 72) + "\n"));
}

// Both streams in one file, as `pixsling missing.jpg > log 2>&1` has them:
// the reason comes after the title bar and the "Reading" line.
TEST_F(Conversion, AFailedLoadIsToldAfterTheLinesBeforeIt) {
    dir.Write("empty.gif", "");
    for (const std::string input : {"missing.jpg", "empty.gif"}) {
        const std::string why = input == "empty.gif" ? "is empty" : "not found";
        const ProcessResult run = Run({input}, StdoutTarget::WithStandardError);
        EXPECT_EQ(run.out, Stdout(Banner() + Reading(input) + "ERROR: Input file \"" + input + "\" " +
                                  why + "\n"));
        EXPECT_EQ(run.exitCode, 2);
    }
}

// A failed load ends the run after the "Reading" line, with its reason on
// standard error and the output file left as it was. The reasons that are
// the system's own differ in text between the platforms.
TEST_F(Conversion, AFailedLoadSaysWhyAndWritesNothing) {
    dir.Write("empty.gif", "");
    dir.Write("out.htm", "keep me");
    CopySample("found.jpg");
    std::filesystem::create_directory(dir / "folder.png");
    // Just over what a signed 32-bit count holds; sparse, so it costs no disk.
    std::filesystem::resize_file(dir.Write("huge.png", ""), 0x80000001ULL);
    const std::string noSuchName = kUnderWine ? "Invalid name." : "No such file or directory";
    struct Case {
        std::string input, reason;
    } cases[] = {
        {"missing.jpg", "Input file \"missing.jpg\" not found"},
        {"", "Input file \"\" not found"},
        {"empty.gif", "Input file \"empty.gif\" is empty"},
        {"folder.png", "Input file \"folder.png\" is a folder"},
        // The largest input is the one whose page, this name's included,
        // still fits 2^31 - 1 bytes at 72 characters a line.
        {"huge.png", "Input file \"huge.png\" is too large (at most 1567082568 bytes)"},
        // A wildcard is looked up as a directory search sees it (the first
        // match, empty.gif or found.jpg), then opened as typed.
        {"*.gif", "Cannot read input file \"*.gif\": " + noSuchName},
        {"f*.jpg", "Cannot read input file \"f*.jpg\": " + noSuchName},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Run({c.input, "out.htm", "/force"});
        EXPECT_EQ(run.out, Stdout(Banner() + Reading(c.input))) << c.input;
        EXPECT_EQ(run.err, Stdout("ERROR: " + c.reason + "\n"));
        EXPECT_EQ(run.exitCode, 2) << c.input;
    }
    EXPECT_EQ(ReadFileBytes(dir / "out.htm"), "keep me");
    EXPECT_EQ(ListFolder(dir),
              (std::vector<std::string>{"empty.gif", "folder.png", "found.jpg", "huge.png", "out.htm"}));
}

TEST_F(Conversion, InputsOfEdgeSizes) {
    for (const std::string& bytes : {std::string(1, '\xff'), std::string(54, 'L'), std::string(55, 'L')}) {
        dir.Write("edge.gif", bytes);
        EXPECT_EQ(Run({"edge.gif", "/q"}).out,
                  Stdout(ReferencePage("edge.gif", "edge.gif", "gif", bytes, 72) + "\n"))
            << bytes.size();
    }
}

TEST_F(Conversion, ArgumentErrors) {
    ProcessResult run = Run({"a", "b", "c", "d", "e", "f", "/?"});
    EXPECT_EQ(run.out, Stdout("Too many parameters: use Pixsling /? for help\n"));
    EXPECT_EQ(run.exitCode, 2);
    for (const std::string only : {"/q", "/force"}) {
        run = Run({only});
        EXPECT_EQ(run.out, Stdout("ERROR: No input file - use Pixsling /? for help\n")) << only;
        EXPECT_EQ(run.exitCode, 2);
    }
    // A size limit that cannot be read is no limit to drop: nothing is read
    // or written.
    CopySample("a.jpg");
    for (const std::string most : {"/max:1e6", "/MAX:-1", "/max:"}) {
        run = Run({"a.jpg", "out.htm", most});
        EXPECT_EQ(run.out, "") << most;
        EXPECT_EQ(run.err, Stdout("ERROR: Cannot read \"" + most + "\": /MAX takes a number of "
                                  "bytes, such as /MAX:4096 or /MAX:2M\n")) << most;
        EXPECT_EQ(run.exitCode, 2) << most;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.htm")) << most;
    }
    run = Run({"a.jpg", "out.htm", "/max:1k", "/q"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
}

// POSIX paths only: '/' starts a switch on Windows, and 260 is its limit.
#ifndef PIXSLING_UNDER_WINE
TEST_F(Conversion, AbsoluteAndLongPaths) {
    const std::string absolute = CopySample("abs.jpg");
    EXPECT_EQ(Run({absolute, "/q"}).out,
              ReferencePage(absolute, "abs.jpg", "jpg", Sample(), 72) + "\n");
    const std::string folder = std::string(150, 'd') + "/" + std::string(100, 'e');
    std::filesystem::create_directories(dir / folder);
    const std::string path = folder + "/" + std::string(46, 'l') + ".gif";
    ASSERT_EQ(path.size(), 302u);
    CopySample(path);
    EXPECT_EQ(Run({path, "/q"}).out,
              ReferencePage(path, std::string(46, 'l') + ".gif", "gif", Sample(), 72) + "\n");
}

// A backslash is one more character of a POSIX name: "a\b.jpg" is the
// file's whole name, after "File:" and as the CSS class.
TEST_F(Conversion, ABackslashIsPartOfAPosixName) {
    CopySample("a\\b.jpg");
    EXPECT_EQ(Run({"a\\b.jpg", "/q"}).out,
              ReferencePage("a\\b.jpg", "a\\b.jpg", "jpg", Sample(), 72) + "\n");
    EXPECT_EQ(Run({"a\\b.jpg", "/q", "/css"}).out.rfind(".a\\\\b {", 0), 0u);
}
#endif

TEST_F(Conversion, MarkupInTheNameIsEscaped) {
    // Windows names cannot hold < > or ", but & and ' are enough to show it there.
    const std::string name = kUnderWine ? "a&b'q.jpg" : "a<b>&\"q\".jpg";
    const std::string escaped = kUnderWine ? "a&amp;b&#39;q.jpg" : "a&lt;b&gt;&amp;&quot;q&quot;.jpg";
    CopySample(name);
    const ProcessResult run = Run({name, "/q"});
    EXPECT_NE(run.out.find(Stdout("File: " + escaped + "<p>\r\n<img alt=\"Inline image: " +
                                  escaped + "\" src=\"data:image/jpg;base64,/9j/")),
              std::string::npos)
        << run.out;
}

TEST_F(Conversion, HugeWidthsSaturate) {
    CopySample("w.ico");
    EXPECT_EQ(Run({"w.ico", "/q", "/W:99999999999"}).out,
              Stdout(ReferencePage("w.ico", "w.ico", "ico", Sample(), 0) + "\n"));
    EXPECT_EQ(Run({"w.ico", "/q", "/W:-99999999999"}).out,
              Stdout(ReferencePage("w.ico", "w.ico", "ico", Sample(), 0) + "\n"));
}

TEST_F(Conversion, UnwritableOutputIsReportedAndLosesNothing) {
    CopySample("bullet.jpg");
    dir.Write("keep.htm", "keep me");
    std::filesystem::create_directory(dir / "folder.htm");
    struct Unwritable {
        std::string output;
        std::string reason;
    };
    std::vector<Unwritable> outputs = {{"folder.htm", "It is a folder"}};
    if (!kUnderWine) {
        outputs.push_back({"no/such/folder/out.htm", "No such file or directory"});
        outputs.push_back({"/dev/full", "No space left on device"});
    } else {
        outputs.push_back({"no/such/folder/out.htm", "Path not found."});
    }
    for (const Unwritable& unwritable : outputs) {
        const ProcessResult run = Run({"bullet.jpg", unwritable.output, "/y", "/q"});
        EXPECT_EQ(run.out, "") << unwritable.output;
        EXPECT_EQ(run.err, Stdout("ERROR: Cannot write output file \"" + unwritable.output + "\": " +
                                  unwritable.reason + "\n"));
        EXPECT_EQ(run.exitCode, 2);
    }
    EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"bullet.jpg", "folder.htm", "keep.htm"}));
    EXPECT_EQ(ReadFileBytes(dir / "keep.htm"), "keep me");
}

// Once, with the system's reason: that of the page's first failed write
// ("long.png"), of the stream's flush before the page (the title bar of
// "bullet.jpg"), or of the stream's last flush (a message, the help).
TEST_F(Conversion, LostStandardOutputIsReported) {
    CopySample("bullet.jpg");
    // A long page goes past the stream in many writes, the first of which fails.
    dir.Write("long.png", std::string(300 * 1024, 'x'));
    std::vector<std::vector<std::string>> commands{
        {"bullet.jpg"}, {"long.png", "/q"}, {"a", "b", "c", "d", "e", "f"}};
    // The help under Wine is tested in a terminal.
    if (!kUnderWine) commands.push_back({"/?"});
    struct Lost {
        StdoutTarget target;
        std::string reason;
    };
    const std::vector<Lost> targets =
        kUnderWine ? std::vector<Lost>{{StdoutTarget::DevFull, ": Disk full."},
                                       {StdoutTarget::ClosedPipe, ": Pipe not connected."}}
                   : std::vector<Lost>{{StdoutTarget::DevFull, ": No space left on device"},
                                       {StdoutTarget::ClosedPipe, ": Broken pipe"}};
    for (const std::vector<std::string>& arguments : commands) {
        for (const Lost& lost : targets) {
            const ProcessResult run = Run(arguments, lost.target);
            // Windows' C runtime writes each printf through at once, and
            // keeps no reason for the report of messages alone.
            const bool messagesAlone = arguments.size() > 2;
            const std::string reason = kUnderWine && messagesAlone ? "" : lost.reason;
            EXPECT_EQ(run.err, Stdout("ERROR: Cannot write to standard output" + reason + "\n"))
                << arguments[0];
            EXPECT_EQ(run.exitCode, 2) << arguments[0];
            EXPECT_EQ(run.signal, 0) << arguments[0];
        }
    }
}

// POSIX only: a sysfs file has a POSIX path, the help under Wine is tested
// in a terminal, and Windows opens files as handles, never as C descriptors.
#ifndef PIXSLING_UNDER_WINE
// A file opened by the run must never take the number of a closed standard
// descriptor: every message would then land in it, the page included.
TEST_F(Conversion, ClosedStandardDescriptorsNeverReachThePage) {
    CopySample("bullet.jpg");
    const std::string page = ReferencePage("bullet.jpg", "bullet.jpg", "jpg", Sample(), 72);
    for (const std::string closing : {">&- 2>&-", "<&- >&- 2>&-", "<&- 2>&-", "<&- >&-"}) {
        for (const std::string extra : {"", "/y /w:4"}) {
            std::filesystem::remove(dir / "out.htm");
            const std::string line = "\"$0\" bullet.jpg out.htm " + extra + " " + closing;
            const ProcessResult run = RunProcess({"/bin/sh", "-c", line, PIXSLING_BINARY}, dir.path());
            const std::string expected =
                extra.empty() ? page : ReferencePage("bullet.jpg", "bullet.jpg", "jpg", Sample(), 4);
            EXPECT_EQ(ReadFileBytes(dir / "out.htm"), expected + "\r\n") << line;
            EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"bullet.jpg", "out.htm"})) << line;
            EXPECT_EQ(run.exitCode, 1) << line;
        }
    }
}

// Standard output as a pipe is widened for a long page and takes it in
// wide writes; a FIFO is a pipe too; a file takes it in the usual chunks.
// The page must be the same on each, at sizes on both sides of one chunk
// and past the length from which the pipe is widened, and when the input is
// itself a pipe of unknown length.
TEST_F(Conversion, LongPagesReachEveryKindOfStandardOutputWhole) {
    std::string bytes((16u << 20) + 5, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    // Each way leaves the program's exit code in "code".
    const char* const ways[] = {
        "{ \"$0\" in.png /q $1; echo $? > code; } | cat > got",
        "mkfifo fifo && { cat fifo > got & \"$0\" in.png /q $1 > fifo; echo $? > code; wait; }",
        "\"$0\" in.png /q $1 > got; echo $? > code",
        "cat in.png | { \"$0\" - /q $1; echo $? > code; } | cat > got",
    };
    for (const std::size_t size : {std::size_t{1}, std::size_t{48 * 1024}, std::size_t{48 * 1024 + 1},
                                   bytes.size()}) {
        dir.Write("in.png", "\x89PNG\r\n\x1A\n" + bytes.substr(0, size));
        const std::string input = ReadFileBytes(dir / "in.png");
        for (const char* way : ways) {
            for (const std::string width : {"/w:72", "/w:0"}) {
                std::filesystem::remove(dir / "got");
                std::filesystem::remove(dir / "fifo");
                const std::string shown = std::string(way).find("\" -") != std::string::npos
                                              ? "(standard input)" : "in.png";
                RunProcess({"/bin/sh", "-c", way, PIXSLING_BINARY, width}, dir.path());
                EXPECT_EQ(ReadFileBytes(dir / "got"),
                          ReferencePage(shown, shown, "png", input, width == "/w:0" ? 0 : 72) +
                              "\n")
                    << way << " " << width << ", " << size << " bytes";
                EXPECT_EQ(ReadFileBytes(dir / "code"), "1\n") << way;
            }
        }
    }
}

// A sysfs file's size is a whole page, but it holds far fewer bytes.
TEST_F(Conversion, AShortReadGivesNoPage) {
    const std::string path = "/sys/kernel/mm/transparent_hugepage/enabled";
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || info.st_size <= 0) GTEST_SKIP() << "no sysfs file";
    const ProcessResult run = Run({path, "/force", "/q"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 2);
}

TEST_F(Conversion, HelpWithoutATerminalClosesAtTheFirstPrompt) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"/?"}, {"-h"}, {"a", "b", "c", "d", "e", "/H"}}) {
        const ProcessResult run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
        EXPECT_NE(run.out.find(" Syntax: Pixsling filename [outfile] [/switches]\n"), std::string::npos);
        EXPECT_NE(run.out.find("-- More (PgUp, PgDn, Home, End, Esc quits) --"), std::string::npos);
    }
}
#endif
