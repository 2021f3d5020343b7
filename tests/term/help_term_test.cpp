// The real program in a real (pseudo-)terminal: what the reader sees and
// what the keys do. Built twice: for the POSIX program, and for Pixsling.exe
// under Wine (PIXSLING_UNDER_WINE), whose console speaks to the terminal.
#include <gtest/gtest.h>

#include <string>

#include "help/help_screen.h"
#include "term/pty_terminal.h"

namespace {

const char kMore[] = "-- More (PgUp, PgDn, Home, End, Esc quits) --";
const char kEnd[] = "-- End - ESC to Close --";
const std::string kUp = "\x1b[A", kDown = "\x1b[B", kPageUp = "\x1b[5~", kPageDown = "\x1b[6~",
                  kHome = "\x1b[H", kEndKey = "\x1b[F", kEsc = "\x1b";

constexpr int kRed = 1, kGrey = 7, kBlack = 0, kBrightWhite = 15, kDefault = -1;

std::vector<std::string> ToolCommand(std::vector<std::string> arguments) {
#ifdef PIXSLING_UNDER_WINE
    arguments.insert(arguments.begin(), {PIXSLING_WINE, PIXSLING_BINARY});
#else
    arguments.insert(arguments.begin(), PIXSLING_BINARY);
#endif
    return arguments;
}

#ifdef PIXSLING_UNDER_WINE
constexpr bool kUnderWine = true;
#else
constexpr bool kUnderWine = false;
#endif

// The sample's folder: the conversions run there on "bullet.jpg", a path
// that means the same to the POSIX program and to Pixsling.exe.
std::string SampleFolder() {
    const std::string sample = PIXSLING_SAMPLE;
    return sample.substr(0, sample.rfind('/'));
}

std::string Line(int l) { return std::string(HelpText[l]).erase(std::string(HelpText[l]).find_last_not_of(' ') + 1); }

// A screenful at `rows` rows holds rows - 2 lines and the prompt. The End
// key shows the help's last page: its lines past the last full screenful.
int LastLine() { return kHelpLineCount - 1; }
int LastPageStart(int rows = 24) { return kHelpLineCount - kHelpLineCount % (rows - 2); }
// The row the end prompt takes on the last page.
int EndPromptRow(int rows = 24) { return LastLine() - LastPageStart(rows) + 1; }

class HelpScreen : public ::testing::Test {
protected:
    void Open(int rows, std::vector<std::string> arguments = {}) {
        terminal.reset(new PtyTerminal(rows, 80));
        ASSERT_TRUE(terminal->Start(ToolCommand(arguments)));
    }
    // Waits for lines first..last on rows 0.., `prompt` on the row below
    // and nothing under it.
    void ExpectPage(int first, int last, const std::string& prompt, int rows = 24) {
        std::string expected;
        for (int l = first; l <= last; ++l) expected += Line(l) + "\n";
        expected += prompt + "\n";
        for (int row = last - first + 2; row < rows; ++row) expected += "\n";
        const auto screen = [&] {
            std::string text;
            for (int row = 0; row < rows; ++row) text += terminal->Row(row) + "\n";
            return text;
        };
        ASSERT_TRUE(terminal->WaitUntil([&] { return screen() == expected; }))
            << "expected lines " << first << " to " << last << " and " << prompt << ", saw:\n"
            << terminal->Dump();
    }
    void ExpectClosedWithTitle() {
        ASSERT_TRUE(terminal->WaitForExit()) << terminal->Dump();
        EXPECT_EQ(terminal->ExitCode(), 0);
        EXPECT_EQ(terminal->Title(), "Pixsling");
        const termios modes = terminal->Modes();
        EXPECT_TRUE(modes.c_lflag & ICANON);
        EXPECT_TRUE(modes.c_lflag & ECHO);
        EXPECT_TRUE(modes.c_iflag & ICRNL);
    }
    std::unique_ptr<PtyTerminal> terminal;
};

}  // namespace

TEST_F(HelpScreen, FirstPageWithTheTitleBar) {
    Open(24);
    ExpectPage(0, 21, kMore);
    for (int column = 0; column < 79; ++column) {
        const CellColours bar = terminal->Colours(0, column);
        ASSERT_EQ(bar.foreground, kBrightWhite) << column;
        ASSERT_EQ(bar.background, kRed) << column;
    }
    EXPECT_EQ(terminal->Colours(0, 79).background, kDefault);
    EXPECT_EQ(terminal->Colours(2, 1).foreground, kDefault);
    EXPECT_EQ(terminal->Colours(22, 0).background, kDefault);
    EXPECT_EQ(terminal->CursorRow(), 22);
    EXPECT_EQ(terminal->CursorColumn(), 45);
    terminal->Send(kEsc);
    ExpectClosedWithTitle();
    EXPECT_EQ(terminal->Row(22), "");
    EXPECT_EQ(terminal->Row(21), Line(21));
    EXPECT_EQ(terminal->CursorRow(), 22);
    EXPECT_EQ(terminal->CursorColumn(), 0);
}

TEST_F(HelpScreen, PagingKeysAtThePagePrompt) {
    Open(24, {"/?"});
    ExpectPage(0, 21, kMore);
    terminal->Send(kPageDown);
    ExpectPage(22, 43, kMore);
    terminal->Send(kPageUp);
    ExpectPage(0, 21, kMore);
    terminal->Send(kDown);
    ExpectPage(22, 43, kMore);
    terminal->Send(kUp);
    ExpectPage(0, 21, kMore);
    terminal->Send(kEndKey);
    ExpectPage(LastPageStart(), LastLine(), kEnd);
    const CellColours prompt = terminal->Colours(EndPromptRow(), 0);
    EXPECT_EQ(prompt.foreground, kBlack);
    EXPECT_EQ(prompt.background, kGrey);
    EXPECT_EQ(terminal->Colours(EndPromptRow(), 30).background, kDefault);
}

TEST_F(HelpScreen, KeysAtTheEndPrompt) {
    Open(24, {"-h"});
    ExpectPage(0, 21, kMore);
    terminal->Send(kPageDown);
    ExpectPage(22, 43, kMore);
    terminal->Send(kPageDown);
    ExpectPage(LastPageStart(), LastLine(), kEnd);
    terminal->Send(kPageUp);
    ExpectPage(22, 43, kMore);
    terminal->Send(kEndKey);
    ExpectPage(LastPageStart(), LastLine(), kEnd);
    terminal->Send(kHome);
    ExpectPage(0, 21, kMore);
    EXPECT_EQ(terminal->Colours(0, 0).background, kRed);
    terminal->Send(kEndKey);
    ExpectPage(LastPageStart(), LastLine(), kEnd);
    terminal->Send("x");  // any other key: again from the pass's start
    ExpectPage(0, 21, kMore);
    terminal->Send(kEndKey);
    ExpectPage(LastPageStart(), LastLine(), kEnd);
    terminal->Send(kEsc);
    ExpectClosedWithTitle();
    EXPECT_EQ(terminal->Row(EndPromptRow()), "");  // the prompt's row, cleared
}

TEST_F(HelpScreen, AKeyWithoutMeaningGoesOnBelow) {
    Open(25);
    ExpectPage(0, 22, kMore, 25);
    terminal->Send("\x1b[24~");  // F12: no paging key, so the text goes on below
    // Lines 23 to 45 follow the blanked prompt row and scroll the screen.
    ASSERT_TRUE(terminal->WaitUntil([&] {
        return terminal->Row(23) == Line(45) && terminal->Row(24) == kMore;
    })) << terminal->Dump();
    EXPECT_EQ(terminal->Row(0), Line(22));
    EXPECT_EQ(terminal->Row(1), Line(23));
    terminal->Send(kEndKey);  // the last page: the lines past the last full one
    ExpectPage(LastPageStart(25), LastLine(), kEnd, 25);
}

// Not under Wine: its console keeps the size it started with.
#ifndef PIXSLING_UNDER_WINE
TEST_F(HelpScreen, ResizeTakesEffectFromTheNextLine) {
    Open(24);
    ExpectPage(0, 21, kMore);
    terminal->Resize(30, 80);
    terminal->Send(kPageDown);
    ExpectPage(22, 27, kMore, 30);  // pages of 28 lines now end after line 27
}
#endif

TEST_F(HelpScreen, InterruptRestoresTheTerminal) {
    Open(24);
    ExpectPage(0, 21, kMore);
    terminal->Send("\x03");
    ASSERT_TRUE(terminal->WaitForExit()) << terminal->Dump();
    // Under Wine the console turns Ctrl-C into the process's exit.
    if (!kUnderWine) {
        EXPECT_EQ(terminal->ExitSignal(), SIGINT);
    }
    EXPECT_TRUE(terminal->Modes().c_lflag & ICANON);
    EXPECT_TRUE(terminal->Modes().c_lflag & ECHO);
}

// Each prompt once asked the terminal where the cursor was and waited out the
// deadline for an answer that never came.
TEST_F(HelpScreen, ATerminalThatNeverAnswersIsAskedOnlyOnce) {
    terminal.reset(new PtyTerminal(24, 80));
    terminal->StopAnswering();
    ASSERT_TRUE(terminal->Start(ToolCommand({})));
    ExpectPage(0, 21, kMore);
    terminal->Send(kPageDown);
    ExpectPage(22, 43, kMore);
    terminal->Send(kUp);
    ExpectPage(0, 21, kMore);
    terminal->Send(kEsc);
    ASSERT_TRUE(terminal->WaitForExit()) << terminal->Dump();
    EXPECT_EQ(terminal->ExitCode(), 0);
    // Wine's console keeps track of the cursor itself and never asks.
    EXPECT_EQ(terminal->TimesWritten("\x1b[6n"), kUnderWine ? 0 : 1);
}

// Ctrl-Z under a job-control shell, then "fg". dash leaves the terminal's
// modes as the stopped program left them (bash would put its own back), so
// what the shell's prompt meets is what the program restored. Not under
// Wine: its console holds the terminal in modes of its own and keeps them
// while stopped.
#ifndef PIXSLING_UNDER_WINE
TEST_F(HelpScreen, SuspendedAndResumedFromAShell) {
    terminal.reset(new PtyTerminal(24, 80));
    ASSERT_TRUE(terminal->Start({"env", "PS1=$ ", "dash", "-i"}));
    const auto atPrompt = [&] { return terminal->Row(terminal->CursorRow()) == "$"; };
    ASSERT_TRUE(terminal->WaitUntil(atPrompt)) << terminal->Dump();
    std::string typed;
    for (const std::string& part : ToolCommand({})) typed += "'" + part + "' ";
    terminal->Send(typed + "\r");
    ExpectPage(0, 21, kMore);

    terminal->Send("\x1a");
    ASSERT_TRUE(terminal->WaitUntil([&] {
        return terminal->Dump().find("Stopped") != std::string::npos && atPrompt();
    })) << terminal->Dump();
    const termios stopped = terminal->Modes();
    EXPECT_TRUE(stopped.c_lflag & ICANON);
    EXPECT_TRUE(stopped.c_lflag & ECHO);
    EXPECT_TRUE(stopped.c_iflag & ICRNL);

    terminal->Send("fg\r");
    terminal->Send(kPageDown);
    ExpectPage(22, 43, kMore);
    terminal->Send(kEsc);
    ASSERT_TRUE(terminal->WaitUntil(atPrompt)) << terminal->Dump();
    EXPECT_EQ(terminal->Title(), "Pixsling");
    terminal->Send("echo status=$?\r");
    ASSERT_TRUE(terminal->WaitUntil([&] {
        return terminal->Dump().find("|status=0\n") != std::string::npos;
    })) << terminal->Dump();
    EXPECT_TRUE(terminal->Modes().c_lflag & ECHO);
}

// Started straight in the terminal, the program's process group has no
// shell to stop it for: the kernel drops the stop and the help goes on.
// (Wine's console reads Ctrl-Z as a key.)
TEST_F(HelpScreen, CtrlZWithoutAShellLeavesTheHelpWorking) {
    Open(24);
    ExpectPage(0, 21, kMore);
    const std::string reset = "\x1b[0m";
    const int resets = terminal->TimesWritten(reset);
    terminal->Send("\x1a");
    // The colours go back to the terminal's own on the way to the stop.
    ASSERT_TRUE(terminal->WaitUntil([&] { return terminal->TimesWritten(reset) > resets; }));
    terminal->Send(kPageDown);
    ExpectPage(22, 43, kMore);
    terminal->Send(kEsc);
    ExpectClosedWithTitle();
}
#endif

// "pixsling | head -1": once the pipe is gone nobody can see the help, so it
// ends at the first failed write, reported once, instead of taking keys.
TEST(HelpIntoAPipe, EndsAtTheFirstFailedWrite) {
    PtyTerminal terminal(24, 80);
    std::vector<std::string> command = {
        "/bin/sh", "-c",
        "{ \"$0\" \"$@\"; echo \"tool ended: $?\" >&2; } | { head -1; echo \"head ended\" >&2; }"};
    const std::vector<std::string> tool = ToolCommand({});
    command.insert(command.end(), tool.begin(), tool.end());
    ASSERT_TRUE(terminal.Start(command));
    const auto shows = [&](const std::string& text) {
        return terminal.Dump().find(text) != std::string::npos;
    };
    ASSERT_TRUE(terminal.WaitUntil([&] { return shows("head ended"); })) << terminal.Dump();
    EXPECT_EQ(terminal.Row(0), Line(0));
    // The help may have filled the pipe and shown its prompt before head
    // left: one key then brings the next write, which fails.
    if (!shows("tool ended")) terminal.Send(kPageDown);
    ASSERT_TRUE(terminal.WaitUntil([&] { return shows("tool ended: 2"); })) << terminal.Dump();
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    // Counted on the screen: Wine's console redraws what it was sent.
    const auto count = [&](const std::string& text) {
        const std::string screen = terminal.Dump();
        int times = 0;
        for (std::size_t at = screen.find(text); at != std::string::npos;
             at = screen.find(text, at + 1)) {
            ++times;
        }
        return times;
    };
    EXPECT_EQ(count("ERROR: Cannot write to standard output"), 1) << terminal.Dump();
    EXPECT_LE(count("SafeWriteFile"), 1) << terminal.Dump();
}

TEST(ConversionOnATerminal, TitleBarIsColouredAndTheRestPlain) {
    PtyTerminal terminal(24, 80);
    ASSERT_TRUE(terminal.Start(ToolCommand({"bullet.jpg", "/w:0"}), SampleFolder()));
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    EXPECT_EQ(terminal.ExitCode(), 1);
    const std::string dump = terminal.Dump();
    const int bar = static_cast<int>(std::count(dump.begin(), dump.begin() + dump.find("Pixsling v1.05"), '\n'));
    EXPECT_EQ(terminal.Colours(bar, 0).background, kRed) << dump;
    EXPECT_EQ(terminal.Colours(bar, 0).foreground, kBrightWhite);
    EXPECT_EQ(terminal.Colours(bar, 78).background, kRed);
    EXPECT_EQ(terminal.Colours(bar + 2, 0).background, kDefault);
    EXPECT_EQ(terminal.Colours(bar + 2, 0).foreground, kDefault);
    // Under Wine the byte 0xFE shows as its console code page has it.
    const std::string mark = kUnderWine ? "" : "\xE2\x96\xA0";
    EXPECT_NE(terminal.Row(bar + 2).find(mark + " Reading: \"bullet.jpg\" ..."), std::string::npos)
        << dump;
}

// Not under Wine: its console decides for itself how to draw.
#ifndef PIXSLING_UNDER_WINE
TEST(ConversionOnATerminal, ADumbTerminalGetsPlainText) {
    PtyTerminal terminal(24, 80);
    ASSERT_TRUE(terminal.Start(ToolCommand({"bullet.jpg", "/w:0"}), SampleFolder(), "dumb"));
    ASSERT_TRUE(terminal.WaitForExit()) << terminal.Dump();
    const std::string dump = terminal.Dump();
    const int bar = static_cast<int>(std::count(dump.begin(), dump.begin() + dump.find("Pixsling v1.05"), '\n'));
    EXPECT_EQ(terminal.Colours(bar, 0).background, kDefault) << dump;
    EXPECT_EQ(terminal.Colours(bar, 0).foreground, kDefault);
}
#endif
