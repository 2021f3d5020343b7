// Standard input, pipes and FIFOs as inputs, the type read from the bytes,
// and the URI and the img element alone, on the built program: exact
// bytes, files and exit codes. Built for the POSIX program and for
// Pixsling.exe under Wine (PIXSLING_UNDER_WINE), like the conversion tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "convert/page_writer.h"
#include "e2e/input_runner.h"
#include "support/reference_page.h"
#include "support/temp_dir.h"
#include "support/tool_output.h"

namespace {

const std::string kStandardInput = "(standard input)";

enum class Form { Page, Uri, Image };

// What each form writes for `bytes` of a JPEG at `path`, before its line
// end, at the width the form takes by default. The page's file name is the
// path's last component; the img element carries the sample's 10 by 10
// pixels.
std::string Expected(Form form, const std::string& path, const std::string& bytes) {
    const std::string name = path.substr(path.rfind('/') + 1);
    switch (form) {
        case Form::Uri: return "data:image/jpeg;base64," + ReferenceBase64(bytes, 0, "\r\n");
        case Form::Image:
            return "<img alt=\"Inline image: " + path +
                   "\" width=\"10\" height=\"10\" src=\"data:image/jpeg;base64," +
                   ReferenceBase64(bytes, 72, "\r\n") + "\"/>";
        case Form::Page: break;
    }
    return ReferencePage(path, name, "jpeg", bytes, 72);
}

std::vector<std::string> FormSwitches(Form form) {
    if (form == Form::Uri) return {"/URI"};
    if (form == Form::Image) return {"/img"};
    return {};
}

class StandardInput : public ::testing::Test {
protected:
    ProcessResult Run(std::vector<std::string> arguments, const InputRun& input) {
        return RunWithInput(ToolCommand(arguments), dir.path(), input);
    }
    std::string Sample() { return ReadFileBytes(PIXSLING_SAMPLE); }

    TempDir dir;
};

// Where a run takes its input from: the name it gives, and how it is fed.
struct Source {
    const char* what;
    std::string argument;
    std::string shown;
    InputKind kind;
};

}  // namespace

// Every way in, every form, to standard output and to a file: the same
// bytes, named as the input was.
TEST_F(StandardInput, EveryInputInEveryForm) {
    const std::string bytes = Sample();
    dir.Write("bullet", bytes);
    std::vector<Source> sources = {
        {"a file without an extension", "bullet", "bullet", InputKind::File},
        {"- from a pipe", "-", kStandardInput, InputKind::Pipe},
        {"- from a file", "-", kStandardInput, InputKind::File},
    };
    if (kUnderWine) {
        std::printf("Left out under Wine: /dev/stdin, which Windows has no path for\n");
    } else {
        sources.push_back({"/dev/stdin from a pipe", "/dev/stdin", "/dev/stdin", InputKind::Pipe});
    }
    for (const Source& source : sources) {
        for (const Form form : {Form::Page, Form::Uri, Form::Image}) {
            std::vector<std::string> arguments = FormSwitches(form);
            arguments.insert(arguments.begin(), source.argument);
            InputRun input{source.kind, source.kind == InputKind::File && source.argument == "bullet"
                                            ? "" : bytes};
            arguments.push_back("/q");
            const ProcessResult toStdout = Run(arguments, input);
            EXPECT_EQ(toStdout.out, Stdout(Expected(form, source.shown, bytes) + "\n")) << source.what;
            EXPECT_EQ(toStdout.err, "") << source.what;
            EXPECT_EQ(toStdout.exitCode, 1) << source.what;
            arguments.push_back("out.htm");
            arguments.push_back("/y");
            const ProcessResult toFile = Run(arguments, input);
            EXPECT_EQ(toFile.out + toFile.err, "") << source.what;
            EXPECT_EQ(toFile.exitCode, 1) << source.what;
            EXPECT_EQ(ReadFileBytes(dir / "out.htm"), Expected(form, source.shown, bytes) + "\r\n")
                << source.what;
        }
    }
}

// The progress lines name standard input as the page does.
TEST_F(StandardInput, MessagesNameStandardInput) {
    const ProcessResult run = Run({"-", "out.htm"}, {InputKind::Pipe, Sample()});
    EXPECT_EQ(run.out, Stdout(Banner() + Reading(kStandardInput) + Wrote("out.htm")));
    EXPECT_EQ(run.exitCode, 1);
}

// A lone "-" is standard input even beside a file of that name. A path
// reaches the file: on Windows ".\-", whose backslash ends the search for
// an extension, so the bytes tell the type; on POSIX "./-", whose
// extension, from its last dot, is "./-": the type check refuses it without
// "/FORCE", and with it the page carries it as the type.
TEST_F(StandardInput, ALoneDashIsNeverTheFileNamedDash) {
    const std::string inFile = "GIF89a from the file";
    dir.Write("-", inFile);
    const ProcessResult stdin = Run({"-", "/uri", "/q"}, {InputKind::Pipe, Sample()});
    EXPECT_EQ(stdin.out, Stdout(Expected(Form::Uri, kStandardInput, Sample()) + "\n"));
    if (kUnderWine) {
        const ProcessResult file = Run({".\\-", "/uri", "/q"}, {InputKind::Pipe, Sample()});
        EXPECT_EQ(file.out,
                  Stdout("data:image/gif;base64," + ReferenceBase64(inFile, 0, "") + "\n"));
        return;
    }
    const ProcessResult refused = Run({"./-", "/uri"}, {InputKind::Pipe, Sample()});
    EXPECT_EQ(refused.out, Banner() + "ERROR: Unsupported image type './-' - use /FORCE\n");
    EXPECT_EQ(refused.exitCode, 2);
    const ProcessResult forced = Run({"./-", "/uri", "/q", "/force"}, {InputKind::Pipe, Sample()});
    EXPECT_EQ(forced.out, "data:image//-;base64," + ReferenceBase64(inFile, 0, "") + "\n");
    EXPECT_EQ(forced.exitCode, 1);
}

// No page from an empty input, with or without "/FORCE", nor from a
// terminal: a line on standard error and exit code 2.
TEST_F(StandardInput, EmptyInputsAndTerminalsGiveNoPage) {
    const std::string empty = "ERROR: Input file \"" + kStandardInput + "\" is empty\n";
    for (const InputKind kind : {InputKind::Pipe, InputKind::File}) {
        for (const char* force : {"/q", "/force"}) {
            const ProcessResult run = Run({"-", "/q", force, "out.htm"}, {kind, ""});
            EXPECT_EQ(run.out, "") << force;
            EXPECT_EQ(run.err, Stdout(empty)) << force;
            EXPECT_EQ(run.exitCode, 2) << force;
        }
    }
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{});
    if (kUnderWine) {
        std::printf("Left out under Wine: a terminal as standard input, which Wine's console "
                    "takes over\n");
        return;
    }
    const ProcessResult run = Run({"-", "/q"}, {InputKind::Terminal, ""});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERROR: Input file \"" + kStandardInput +
                           "\" is a terminal: pipe or redirect an image into Pixsling "
                           "(pixsling - < image.png)\n");
    EXPECT_EQ(run.exitCode, 2);
}

// Without an extension the bytes tell the type: what matches no signature
// needs "/FORCE" and is then no image.
TEST_F(StandardInput, UnknownContentNeedsForce) {
    const std::string text = "plain text, no image";
    ProcessResult run = Run({"-"}, {InputKind::Pipe, text});
    EXPECT_EQ(run.out, Stdout(Banner() + "ERROR: Unsupported image type 'application/octet-stream' - "
                                         "use /FORCE\n"));
    EXPECT_EQ(run.exitCode, 2);
    run = Run({"-", "/force", "/q", "/uri"}, {InputKind::Pipe, text});
    EXPECT_EQ(run.out,
              Stdout("data:application/octet-stream;base64," + ReferenceBase64(text, 0, "") + "\n"));
    EXPECT_EQ(run.exitCode, 1);
    // A name's extension is its type, whatever the bytes say.
    dir.Write("lies.gif", Sample());
    run = Run({"lies.gif", "/q", "/uri"}, {InputKind::Pipe, ""});
    EXPECT_EQ(run.out, Stdout("data:image/gif;base64," + ReferenceBase64(Sample(), 0, "") + "\n"));
}

// Every byte reaches the page as it is: CR LF, a lone LF, Ctrl-Z and NUL,
// through a pipe and from a file (Windows reads standard input as bytes).
TEST_F(StandardInput, BinaryBytesArriveUnchanged) {
    const std::string bytes =
        std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\r\n\n\x1A\0\r\r\n\xFF", 10) + "tail\r\n";
    for (const InputKind kind : {InputKind::Pipe, InputKind::File}) {
        const ProcessResult run = Run({"-", "/q", "/uri"}, {kind, bytes});
        EXPECT_EQ(run.out, Stdout("data:image/png;base64," + ReferenceBase64(bytes, 0, "") + "\n"));
        EXPECT_EQ(run.exitCode, 1);
    }
}

// A writer that is slow to send: the page waits for the pipe's end.
TEST_F(StandardInput, AFifoWithASlowWriterIsReadToItsEnd) {
    if (kUnderWine) {
        std::printf("Left out under Wine: a POSIX FIFO is no file Windows can open by name\n");
        return;
    }
    const std::string fifo = dir / "slow";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader of its own keeps the FIFO open for the writer until the
    // program has opened it too; it never reads.
    const int keeper = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(keeper, 0);
    ASSERT_GE(writer, 0);
    const std::string bytes = Sample();
    std::thread feed([&] {
        for (std::size_t at = 0; at < bytes.size(); at += 100) {
            const std::string piece = bytes.substr(at, 100);
            if (write(writer, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        close(writer);
    });
    const ProcessResult run = Run({"slow", "/q", "/img"}, {InputKind::File, ""});
    feed.join();
    close(keeper);
    EXPECT_EQ(run.out, Stdout(Expected(Form::Image, "slow", bytes) + "\n"));
    EXPECT_EQ(run.exitCode, 1);
}

#ifndef PIXSLING_SANITIZED  // a sanitized program cannot start in a small address space
// A pipe is encoded as it arrives: 64 MiB through a small address space,
// and past the size limit a failure, found as the bytes arrive.
TEST_F(StandardInput, PipesStreamInBoundedMemoryUpToTheLimit) {
    if (kUnderWine) {
        std::printf("Left out under Wine: its address space cannot be limited, and 1.5 GB "
                    "through Wine's pipes takes minutes\n");
        return;
    }
    InputRun big{InputKind::Pipe, std::string(8, '\xFF') , (64ull << 20) - 1, 8000 * 1024};
    big.bytes[1] = '\xD8';  // a JPEG's signature
    const ProcessResult run = Run({"-", "/q", "/uri", "out.htm"}, big);
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(run.exitCode, 1);
    struct stat info{};
    ASSERT_EQ(stat((dir / "out.htm").c_str(), &info), 0);
    const long long count = 8 + (64ll << 20) - 1;
    EXPECT_EQ(info.st_size, (count + 2) / 3 * 4 + 23 + 2);

    const InputRun huge{InputKind::Pipe, std::string(8, '\xFF'), 1600ull << 20, RLIM_INFINITY};
    const ProcessResult tooLarge = Run({"-", "/q", "/force", "huge.htm"}, huge);
    EXPECT_EQ(tooLarge.out, "");
    EXPECT_EQ(tooLarge.err.rfind("ERROR: Input file \"" + kStandardInput + "\" is too large (at most ", 0),
              0u)
        << tooLarge.err;
    EXPECT_EQ(tooLarge.exitCode, 2);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"out.htm"});
}
#endif

// Standard input that an earlier program has read part of is the rest of
// its file, read from where it stands, as `cat` would take it.
TEST_F(StandardInput, AFileAtAnOffsetIsReadFromThere) {
    const std::string bytes = Sample();
    InputRun input{InputKind::File, bytes};
    input.offset = 4;
    const ProcessResult run = Run({"-", "/q", "/force", "/uri"}, input);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Stdout("data:application/octet-stream;base64," +
                              ReferenceBase64(bytes.substr(4), 0, "") + "\n"));
    EXPECT_EQ(run.exitCode, 1);
    // Read to its end already: nothing is left, which is no page.
    input.offset = static_cast<off_t>(bytes.size());
    const ProcessResult atEnd = Run({"-", "/q", "/force", "out.htm"}, input);
    EXPECT_EQ(atEnd.err, Stdout("ERROR: Input file \"" + kStandardInput + "\" is empty\n"));
    EXPECT_EQ(atEnd.exitCode, 2);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{});
}

// A closed standard input is no empty one: the run says why it cannot read,
// also under /Q.
TEST_F(StandardInput, AClosedStandardInputSaysSo) {
    if (kUnderWine) {
        std::printf("Left out under Wine: Wine gives a process started without standard input "
                    "a handle of its own, whose reads fail as \"Invalid function.\"\n");
        return;
    }
    // Its names are as closed as it is: the null device that holds its
    // number meanwhile is no input.
    const struct {
        const char* argument;
        std::string shown;
    } names[] = {{"-", kStandardInput}, {"/dev/stdin", "/dev/stdin"}, {"/dev/fd/0", "/dev/fd/0"}};
    for (const auto& name : names) {
        for (const char* form : {"/q", "/force"}) {
            const ProcessResult run = Run({name.argument, "/q", form, "out.htm"}, {InputKind::Closed, ""});
            EXPECT_EQ(run.out, "") << name.argument << form;
            EXPECT_EQ(run.err,
                      "ERROR: Cannot read input file \"" + name.shown + "\": Bad file descriptor\n")
                << name.argument << form;
            EXPECT_EQ(run.exitCode, 2) << name.argument << form;
        }
    }
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{});
}

// An input without an extension that cannot be read is no question of its
// type: the reason goes to standard error, also under /Q.
TEST_F(StandardInput, AnUnreadableInputWithoutExtensionSaysWhy) {
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    const struct {
        const char* input;
        std::string error;
    } cases[] = {
        {"missing", "ERROR: Input file \"missing\" not found\n"},
        {"folder", "ERROR: Input file \"folder\" is a folder\n"},
    };
    for (const auto& c : cases) {
        for (const char* force : {"/q", "/force"}) {
            const ProcessResult run = Run({c.input, "/q", force}, {InputKind::Pipe, ""});
            EXPECT_EQ(run.out, "") << c.input << force;
            EXPECT_EQ(run.err, Stdout(c.error)) << c.input << force;
            EXPECT_EQ(run.exitCode, 2) << c.input << force;
        }
        const ProcessResult told = Run({c.input}, {InputKind::Pipe, ""});
        EXPECT_EQ(told.out, Stdout(Banner() + Reading(c.input))) << c.input;
        EXPECT_EQ(told.exitCode, 2) << c.input;
    }
}

// A file too large for any page, its type read from its bytes: the refusal
// quotes the limit of the page its name and type would make, not 0.
TEST_F(StandardInput, ATooLargeInputQuotesItsOwnLimit) {
    dir.Write("big", "");
    ASSERT_EQ(truncate((dir / "big").c_str(), 3ll << 30), 0);
    const auto limit = [](const char* name) {
        PageNames names;
        EXPECT_TRUE(MakePageNames(name, &names, "application/octet-stream"));
        return std::to_string(LargestPageInput(names, 72, PageForm::Page));
    };
    const ProcessResult named = Run({"big", "/q", "/force"}, {InputKind::Pipe, ""});
    EXPECT_EQ(named.err, Stdout("ERROR: Input file \"big\" is too large (at most " + limit("big") +
                                " bytes)\n"));
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_EQ(named.out, "");
    if (kUnderWine) {
        std::printf("Left out under Wine: a redirected file tells Pixsling.exe no size, so 1.5 GB "
                    "would be read before the limit shows\n");
        return;
    }
    InputRun redirected{InputKind::File, ""};
    redirected.sparseSize = 3ull << 30;
    const ProcessResult standard = Run({"-", "/q", "/force"}, redirected);
    EXPECT_EQ(standard.err, Stdout("ERROR: Input file \"" + kStandardInput + "\" is too large (at most " +
                                   limit(kStandardInput.c_str()) + " bytes)\n"));
    EXPECT_EQ(standard.exitCode, 2);
    EXPECT_EQ(standard.out, "");
}

// A lone "-" in the output's place is standard output, never a file of that
// name; past it, it is ignored, so five plain arguments and "-" convert.
TEST_F(StandardInput, ALoneDashAsOutputIsStandardOutput) {
    const std::string bytes = Sample();
    dir.Write("a.jpg", bytes);
    const ProcessResult run = Run({"a.jpg", "-", "/q"}, {InputKind::Pipe, ""});
    EXPECT_EQ(run.out, Stdout(ReferencePage("a.jpg", "a.jpg", "jpg", bytes, 72) + "\n"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 1);
    const ProcessResult both = Run({"-", "-", "/uri", "/q"}, {InputKind::Pipe, bytes});
    EXPECT_EQ(both.out, Stdout(Expected(Form::Uri, kStandardInput, bytes) + "\n"));
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"a.jpg"});
    const ProcessResult sixth = Run({"a.jpg", "b.htm", "c", "d", "e", "-", "/q"}, {InputKind::Pipe, ""});
    EXPECT_EQ(sixth.out + sixth.err, "");
    EXPECT_EQ(sixth.exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "b.htm"), ReferencePage("a.jpg", "a.jpg", "jpg", bytes, 72) + "\r\n");
}
