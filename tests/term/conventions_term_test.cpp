// Conventions users bring from other tools, on the real program: NO_COLOR,
// "--help" and "--version". Built twice, like the other terminal tests: for
// the POSIX program and for Pixsling.exe under Wine (PIXSLING_UNDER_WINE),
// which takes its environment from Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "help/help_screen.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "term/pty_terminal.h"

namespace {

const char kMore[] = "-- More (PgUp, PgDn, Home, End, Esc quits) --";
const char kEnd[] = "-- End - ESC to Close --";
const std::string kPageDown = "\x1b[6~", kEndKey = "\x1b[F", kEsc = "\x1b";
constexpr int kRows = 24;
constexpr int kRed = 1, kBrightWhite = 15, kDefault = -1;

#ifdef PIXSLING_UNDER_WINE
constexpr bool kUnderWine = true;
#else
constexpr bool kUnderWine = false;
#endif

// The tool with `arguments`, run under `env` so that `variables` are set.
std::vector<std::string> ToolCommand(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& variables = {}) {
    std::vector<std::string> command = {"/usr/bin/env"};
    command.insert(command.end(), variables.begin(), variables.end());
#ifdef PIXSLING_UNDER_WINE
    command.push_back(PIXSLING_WINE);
#endif
    command.push_back(PIXSLING_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string SampleFolder() {
    const std::string sample = PIXSLING_SAMPLE;
    return sample.substr(0, sample.rfind('/'));
}

std::string Line(int l) {
    std::string line = HelpText[l];
    return line.erase(line.find_last_not_of(' ') + 1);
}

// The help text's first page and its prompt, whatever the text's length.
bool ShowsFirstPage(const PtyTerminal& terminal) {
    for (int row = 0; row < kRows - 2; ++row) {
        if (terminal.Row(row) != Line(row)) return false;
    }
    return terminal.Row(kRows - 2) == kMore;
}

bool EveryCellPlain(const PtyTerminal& terminal, int row) {
    for (int column = 0; column < 80; ++column) {
        const CellColours colours = terminal.Colours(row, column);
        if (colours.foreground != kDefault || colours.background != kDefault) return false;
    }
    return true;
}

// The row of the conversion's title bar: text before it may have scrolled.
int BarRow(const PtyTerminal& terminal) {
    for (int row = 0; row < kRows; ++row) {
        if (terminal.Row(row).find("Pixsling v1.05") != std::string::npos) return row;
    }
    return -1;
}

}  // namespace

TEST(Conventions, NoColourHelpPagesInTheTerminalsOwnColours) {
    PtyTerminal terminal(kRows, 80);
    ASSERT_TRUE(terminal.Start(ToolCommand({"/?"}, {"NO_COLOR=1"})));
    ASSERT_TRUE(terminal.WaitUntil([&] { return ShowsFirstPage(terminal); })) << terminal.Dump();
    EXPECT_TRUE(EveryCellPlain(terminal, 0)) << "title bar coloured";
    terminal.Send(kPageDown);
    // Keys typed before a prompt shows are dropped: wait for it.
    ASSERT_TRUE(terminal.WaitUntil([&] {
        return terminal.Row(0) == Line(kRows - 2) && terminal.Row(kRows - 2) == kMore;
    })) << terminal.Dump();
    terminal.Send(kEndKey);
    const int endRow = kHelpLineCount % (kRows - 2);
    ASSERT_TRUE(terminal.WaitForRow(endRow, kEnd)) << terminal.Dump();
    EXPECT_TRUE(EveryCellPlain(terminal, endRow)) << "end prompt coloured";
    terminal.Send(kEsc);
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    EXPECT_EQ(terminal.ExitCode(), 0);
}

TEST(Conventions, NoColourConversionHasAPlainTitleBar) {
    // An empty NO_COLOR asks for nothing: the bar keeps its colours.
    struct Case { const char* variable; bool coloured; };
    for (const Case c : {Case{"NO_COLOR=1", false}, Case{"NO_COLOR=", true}}) {
        PtyTerminal terminal(kRows, 80);
        ASSERT_TRUE(terminal.Start(ToolCommand({"bullet.jpg", "/w:0"}, {c.variable}),
                                   SampleFolder()));
        ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
        const int bar = BarRow(terminal);
        ASSERT_GE(bar, 0) << terminal.Dump();
        EXPECT_EQ(terminal.ExitCode(), 1);
        EXPECT_EQ(terminal.Colours(bar, 0).background, c.coloured ? kRed : kDefault) << c.variable;
        EXPECT_EQ(terminal.Colours(bar, 0).foreground, c.coloured ? kBrightWhite : kDefault)
            << c.variable;
        EXPECT_NE(terminal.Row(bar + 2).find("Reading: \"bullet.jpg\""), std::string::npos)
            << terminal.Dump();
    }
}

TEST(Conventions, LongHelpShowsTheHelpScreen) {
    PtyTerminal terminal(kRows, 80);
    ASSERT_TRUE(terminal.Start(ToolCommand({"bullet.jpg", "--help"})));
    ASSERT_TRUE(terminal.WaitUntil([&] { return ShowsFirstPage(terminal); })) << terminal.Dump();
    EXPECT_EQ(terminal.Colours(0, 0).background, kRed);
    terminal.Send(kEsc);
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Title(), "Pixsling");
}

TEST(Conventions, VersionIsOneLineAndExitCodeZero) {
    const ProcessResult run = RunProcess(ToolCommand({"--version"}), SampleFolder());
    EXPECT_EQ(run.exitCode, 0);
    // A Windows program's standard output is in text mode.
    EXPECT_EQ(run.out, kUnderWine ? "Pixsling 1.05\r\n" : "Pixsling 1.05\n");
    EXPECT_EQ(run.err, "");
}

// A name may hold escape sequences: on the terminal, and on standard error,
// they show as '?' and do nothing; redirected output keeps the bytes.
TEST(Conventions, ControlCharactersInANameNeverDriveTheTerminal) {
    const std::string name = "x\x1b]0;owned\x07\x1b[2J.jpg";
    const std::string shown = "x?]0;owned??[2J.jpg";
    TempDir dir;
    // Windows names cannot hold control characters: there the input is missing.
    if (!kUnderWine) dir.Write(name, ReadFileBytes(PIXSLING_SAMPLE));
    PtyTerminal terminal(kRows, 80);
    ASSERT_TRUE(terminal.Start(ToolCommand({name, "out.htm"}), dir.path()));
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    EXPECT_EQ(terminal.TimesWritten("\x1b]0;owned"), 0);
    EXPECT_NE(terminal.Title(), "owned");
    const int bar = BarRow(terminal);
    ASSERT_GE(bar, 0) << "screen cleared:\n" << terminal.Dump();
    EXPECT_NE(terminal.Row(bar + 2).find("Reading: \"" + shown + "\" ..."), std::string::npos)
        << terminal.Dump();
    const std::string last = kUnderWine ? "ERROR: Input file \"" + shown + "\" not found"
                                        : "Wrote:   \"out.htm\"";
    EXPECT_NE(terminal.Dump().find(last), std::string::npos) << terminal.Dump();

    // Redirected, on a missing input: the Reading line on standard output
    // as typed, the error line on standard error shielded.
    const ProcessResult redirected = RunProcess(ToolCommand({"gone" + name}), dir.path());
    EXPECT_NE(redirected.out.find("Reading: \"gone" + name + "\" ..."), std::string::npos)
        << redirected.out;
    EXPECT_NE(redirected.err.find("ERROR: Input file \"gone" + shown + "\" not found"),
              std::string::npos) << redirected.err;
}

// The page itself, and the URI and the img element alone, shown on the
// terminal: the name after "File:", in the alt text and, forced, as the
// type shows its control characters as '?' there too, while a page that
// goes to a file keeps the name's bytes.
TEST(Conventions, ControlCharactersInANameNeverDriveTheTerminalFromThePage) {
    if (kUnderWine) {
        std::printf("Left out under Wine: Windows names hold no control characters, and a name "
                    "that does not exist gives no page\n");
        return;
    }
    const std::string name = "x.\x1b]0;owned\x07\x1b[2J";
    const std::string shown = "x.?]0;owned??[2J";
    TempDir dir;
    dir.Write(name, ReadFileBytes(PIXSLING_SAMPLE));
    const struct {
        const char* form;
        std::string seen;
    } cases[] = {
        {"/force", "File: " + shown},
        {"/img", "<img alt=\"Inline image: " + shown +
                     "\" width=\"10\" height=\"10\" src=\"data:image/?]0;owned??[2J;base64,"},
        // A URI form percent-encodes the type it takes from the name.
        {"/uri", "data:image/%3F%5D0%3Bowned%3F%3F%5B2J;base64,"},
    };
    for (const auto& c : cases) {
        PtyTerminal terminal(kRows, 200);
        ASSERT_TRUE(terminal.Start(ToolCommand({name, "/force", "/q", "/w:0", c.form}), dir.path()));
        ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
        EXPECT_EQ(terminal.ExitCode(), 1);
        EXPECT_EQ(terminal.TimesWritten("\x1b]0;owned"), 0) << c.form;
        EXPECT_EQ(terminal.TimesWritten("\x1b[2J"), 0) << c.form;
        EXPECT_NE(terminal.Title(), "owned");
        EXPECT_NE(terminal.Dump().find(c.seen), std::string::npos) << c.form << "\n" << terminal.Dump();
    }
    const ProcessResult toFile = RunProcess(ToolCommand({name, "out.htm", "/force", "/q"}), dir.path());
    EXPECT_EQ(toFile.exitCode, 1);
    EXPECT_NE(ReadFileBytes(dir / "out.htm").find("File: " + name + "<p>"), std::string::npos);
}

// The texts given with "/ALT:" and "/CSS:" reach the terminal as names do:
// ESC, BEL, DEL and C1 (here CSI, U+009B) show as '?', in every form.
TEST(Conventions, ControlCharactersInGivenTextsNeverDriveTheTerminal) {
    const std::string text = "a\x1b]0;owned\x07\x7f\xc2\x9b" "2J";
    TempDir dir;
    dir.Write("a.jpg", ReadFileBytes(PIXSLING_SAMPLE));
    const struct {
        std::vector<std::string> switches;
        std::string seen;
    } cases[] = {
        {{"/alt:" + text}, "alt=\"a?]0;owned???2J\""},
        {{"/img", "/alt:" + text}, "<img alt=\"a?]0;owned???2J\""},
        {{"/md", "/alt:" + text}, "![a\\?\\]0\\;owned\\?\\?\\?2J]"},
        {{"/css:" + text}, ".a\\?\\]0\\;owned\\?\\?\\?2J {"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"a.jpg", "/q"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        PtyTerminal terminal(kRows, 200);
        ASSERT_TRUE(terminal.Start(ToolCommand(arguments), dir.path()));
        ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
        EXPECT_EQ(terminal.ExitCode(), 1);
        EXPECT_EQ(terminal.TimesWritten("\x1b]0;owned"), 0) << c.seen;
        EXPECT_EQ(terminal.TimesWritten("\xc2\x9b"), 0) << c.seen;
        EXPECT_EQ(terminal.TimesWritten("\x7f"), 0) << c.seen;
        EXPECT_NE(terminal.Title(), "owned");
        EXPECT_NE(terminal.Dump().find(c.seen), std::string::npos) << c.seen << "\n" << terminal.Dump();
    }
}
