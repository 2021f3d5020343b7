// The console layer against the fake console: what a real terminal cannot show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/console_state.h"
#include "console/screen.h"
#include "fake/fake_console.h"

// Every test starts from a freshly reset fake. The tests also rely on ConsoleState starting with
// no output handle and Opened at 0.
class Console : public ::testing::Test {
protected:
    void SetUp() override { ResetFake(); }
};

// With no handle fetched yet, the queries answer fixed defaults of 24 rows, 80 columns and cursor
// 0,0. GotoXY fails without fetching a handle, so the fake's cursor stays at 5 and standard output
// is never asked for.
TEST_F(Console, DefaultsBeforeAnyHandleIsFetched) {
    EXPECT_EQ(GetWindowRows(), 24);
    EXPECT_EQ(GetWindowColumns(), 80);
    EXPECT_EQ(GetCursorColumn(), 0);
    EXPECT_EQ(GetCursorRow(), 0);
    Fake().cursorColumn = 5;
    EXPECT_FALSE(GotoXY(1, 1).ok);
    EXPECT_EQ(Fake().cursorColumn, 5);
    EXPECT_EQ(Fake().stdOutputCalls, 0);
}

// Setting an attribute fetches the output handle but does not count as opening the console. The
// later write then uses that handle with no AllocConsole call, and the written cell takes the
// attribute.
TEST_F(Console, AttributeAloneFetchesTheHandleWithoutOpening) {
    EXPECT_TRUE(SetTextAttribute(0x4F).ok);
    EXPECT_EQ(Fake().attribute, 0x4F);
    EXPECT_NE(ConsoleState.OutputHandle, nullptr);
    EXPECT_EQ(ConsoleState.Opened, 0);
    EXPECT_TRUE(SafeWriteFile("x"));
    EXPECT_EQ(Fake().allocConsoleCalls, 0);
    EXPECT_EQ(Fake().WindowRow(0), "x");
    EXPECT_EQ(Fake().Cell(0, 0).attribute, 0x4F);
    EXPECT_TRUE(ResetTextAttribute().ok);
    EXPECT_EQ(Fake().attribute, 0x07);
}

// While standard output is unusable, InitConsole returns null, leaves Opened at 0, and calls
// AllocConsole again on every try. The first success makes the third call. After that the same
// handle comes back with no new calls of either kind.
TEST_F(Console, InitConsoleOpensOnceAndRetriesWithoutOutput) {
    Fake().stdOutputUsable = false;
    EXPECT_EQ(InitConsole(), nullptr);
    EXPECT_EQ(ConsoleState.Opened, 0);
    EXPECT_EQ(InitConsole(), nullptr);
    EXPECT_EQ(Fake().allocConsoleCalls, 2);

    Fake().stdOutputUsable = true;
    const PlatformHandle handle = InitConsole();
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(ConsoleState.Opened, 1);
    const int calls = Fake().stdOutputCalls;
    EXPECT_EQ(InitConsole(), handle);
    EXPECT_EQ(Fake().stdOutputCalls, calls);
    EXPECT_EQ(Fake().allocConsoleCalls, 3);
}

// An empty string counts as written and a null one as not, and neither raises an error box. Only a
// write the system refuses is reported.
TEST_F(Console, SafeWriteFileReportsARefusedWrite) {
    EXPECT_TRUE(SafeWriteFile(""));
    EXPECT_FALSE(SafeWriteFile(nullptr));
    EXPECT_TRUE(Fake().errorBoxes.empty());
    Fake().writesFail = true;
    EXPECT_FALSE(SafeWriteFile("lost"));
    ASSERT_EQ(Fake().errorBoxes.size(), 1u);
    EXPECT_EQ(Fake().errorBoxes[0],
              "SafeWriteFile:Error 2:GetLastError:6|The handle is invalid. (6)\r\n");
    // Asked for on its own, the report takes the system's last error.
    Fake().lastError = 5;
    ReportLastError("Step");
    ASSERT_EQ(Fake().errorBoxes.size(), 2u);
    // The fake gives the same message text for 5 as for 6, so only the numbers show which error
    // code was read.
    EXPECT_EQ(Fake().errorBoxes[1], "Step:GetLastError:5|The handle is invalid. (5)\r\n");
}

// With output redirected, a text 50 characters over the limit returns a negative count, yet its
// first kConsolePrintfLimit characters still arrive. The next call returns its own length, 5, and
// its text follows right after them.
TEST_F(Console, ConsolePrintfCutsAtItsLimit) {
    const std::string longText(kConsolePrintfLimit + 50, 'a');
    Fake().isConsole = false;
    EXPECT_LT(ConsolePrintf("%s", longText.c_str()), 0);
    EXPECT_EQ(Fake().redirected, longText.substr(0, kConsolePrintfLimit));
    EXPECT_EQ(ConsolePrintf("%d-%s\r\n", 7, "x"), 5);
    EXPECT_EQ(Fake().redirected.substr(kConsolePrintfLimit), "7-x\r\n");
}

// A null format returns 0 before any handle is fetched or the console is opened.
TEST_F(Console, ConsolePrintfWithoutFormatTouchesNothing) {
    EXPECT_EQ(ConsolePrintf(nullptr), 0);
    EXPECT_EQ(ConsoleState.OutputHandle, nullptr);
    EXPECT_EQ(ConsoleState.Opened, 0);
}

// One call sets the title, clears the icons once and sleeps once for 20. With standard output
// unusable, neither the title nor the icons are touched.
TEST_F(Console, ToolTitleNamesTheWindowAndClearsItsIcons) {
    SetToolTitle();
    EXPECT_EQ(Fake().title, "Pixsling");
    EXPECT_EQ(Fake().iconsCleared, 1);
    EXPECT_EQ(Fake().sleeps, std::vector<int>{20});

    ResetFake();
    Fake().stdOutputUsable = false;
    SetToolTitle();
    EXPECT_EQ(Fake().title, "");
    EXPECT_EQ(Fake().iconsCleared, 0);
}

// Row and column come back one-based and counted from the top of the buffer, not from the window:
// buffer row 120 reads 121, not 21. WindowBottom is 100 + 25 - 1 = 124.
TEST_F(Console, BufferTallerThanTheWindow) {
    InitConsole();
    Fake().windowTop = 100;
    Fake().windowRows = 25;
    Fake().cursorRow = 120;
    Fake().cursorColumn = 9;
    EXPECT_EQ(GetWindowRows(), 25);
    EXPECT_EQ(GetCursorRow(), 121);
    EXPECT_EQ(GetCursorColumn(), 10);
    ScreenInfo info{};
    ASSERT_EQ(GetScreenInfo(&info), 1);
    EXPECT_EQ(info.WindowTop, 100);
    EXPECT_EQ(info.WindowBottom, 124);
    EXPECT_EQ(info.Rows, 25);
    EXPECT_EQ(info.Columns, 80);
    EXPECT_EQ(info.CursorRow, 121);
    EXPECT_EQ(info.Attribute, 0x07);
}

// A null pointer returns 0 without opening anything. Without a console, the call fails and leaves
// the caller's struct unwritten.
TEST_F(Console, ScreenInfoOpensTheStateAndFailsWithoutAConsole) {
    ScreenInfo info{};
    EXPECT_EQ(GetScreenInfo(nullptr), 0);
    EXPECT_EQ(ConsoleState.Opened, 0);
    ASSERT_EQ(GetScreenInfo(&info), 1);
    EXPECT_EQ(ConsoleState.Opened, 1);

    ResetFake();
    Fake().isConsole = false;
    ScreenInfo untouched{};
    untouched.Rows = 99;
    EXPECT_EQ(GetScreenInfo(&untouched), 0);
    EXPECT_EQ(untouched.Rows, 99);
}

// The fill covers the whole 80 by 300 buffer, not just the window, in the attribute already set.
// It then puts the cursor and the window back at the top.
TEST_F(Console, ClearScreenFillsTheWholeBufferInTheAttributeInForce) {
    ASSERT_TRUE(SetTextAttribute(0x1E).ok);
    Fake().Show("text", true);
    // Marks the buffer's last cell, far below the window, so the test shows the fill reaches it.
    Fake().cells[299 * 80 + 79].character = 'z';
    Fake().windowTop = 50;
    EXPECT_TRUE(ClearScreen('.').ok);
    EXPECT_EQ(Fake().Cell(0, 0).character, '.');
    EXPECT_EQ(Fake().Cell(79, 299).character, '.');
    EXPECT_EQ(Fake().Cell(79, 299).attribute, 0x1E);
    EXPECT_EQ(Fake().cursorColumn, 0);
    EXPECT_EQ(Fake().cursorRow, 0);
    EXPECT_EQ(Fake().windowTop, 0);
    EXPECT_EQ(Fake().attribute, 0x1E);
}

TEST_F(Console, ClearToEndOfLineStopsBeforeTheLastColumn) {
    InitConsole();
    Fake().Show("0123456789", true);
    // GotoXY is one-based, so this puts the cursor at column 3, row 0.
    ASSERT_TRUE(GotoXY(4, 1).ok);
    // The count is 80 columns minus the one-based column 4, or 76 cells: columns 3 to 78, leaving
    // the last column as it was.
    ClearToEndOfLine('-');
    EXPECT_EQ(Fake().WindowRow(0), "012" + std::string(76, '-'));
    EXPECT_EQ(Fake().cursorColumn, 79);
    EXPECT_EQ(Fake().cursorRow, 0);
}

TEST_F(Console, ClearToEndOfLineInA256ColumnWindow) {
    // The column count keeps its low 8 bits only: 256 reads as 0, and the
    // count falls back to 79 minus the cursor column.
    Fake().bufferColumns = Fake().windowColumns = 256;
    // The fake's cell array is resized to match the wider buffer, 256 columns by 300 rows.
    Fake().cells.assign(256 * 300, FakeCell{});
    InitConsole();
    ASSERT_TRUE(GotoXY(10, 1).ok);
    ClearToEndOfLine('-');
    // GotoXY(10, 1) leaves the one-based column at 10, so 79 - 10 = 69 dashes follow the 9 cells
    // left blank.
    EXPECT_EQ(Fake().WindowRow(0), std::string(9, ' ') + std::string(69, '-'));
}

// Each refusal comes back with the system's reason for it.
TEST_F(Console, WithoutAConsoleOnlyTheWritesRemain) {
    // ClearScreen, GotoXY and SetTextAttribute all fail with the same error, 6. ClearToEndOfLine
    // still writes 79 spaces through the redirected output, and the row count keeps its default of
    // 24.
    Fake().isConsole = false;
    const PlatformResult cleared = ClearScreen(' ');
    EXPECT_FALSE(cleared.ok);
    EXPECT_EQ(cleared.error, 6u);
    const PlatformResult moved = GotoXY(3, 3);
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.error, 6u);
    ClearToEndOfLine(' ');
    EXPECT_EQ(Fake().redirected, std::string(79, ' '));
    EXPECT_EQ(GetWindowRows(), 24);
    const PlatformResult coloured = SetTextAttribute(0x4F);
    EXPECT_FALSE(coloured.ok);
    EXPECT_EQ(coloured.error, 6u);
}

// A column below 1 is raised to 1, which is cell 0. A column past the 80-column buffer is refused,
// and the cursor is not moved.
TEST_F(Console, GotoXYClampsBelowAndIsRefusedOutsideTheBuffer) {
    InitConsole();
    EXPECT_TRUE(GotoXY(-5, 0).ok);
    EXPECT_EQ(Fake().cursorColumn, 0);
    EXPECT_EQ(Fake().cursorRow, 0);
    const PlatformResult outside = GotoXY(81, 2);
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.error, 87u);
    EXPECT_EQ(Fake().cursorColumn, 0);
    // The last cell, column 80 of row 300, is accepted. The window scrolls so that its 24 rows end
    // there: 299 - 24 + 1 = 276.
    EXPECT_TRUE(GotoXY(80, 300).ok);
    EXPECT_EQ(Fake().cursorColumn, 79);
    EXPECT_EQ(Fake().cursorRow, 299);
    EXPECT_EQ(Fake().windowTop, 276);
}
