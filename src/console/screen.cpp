/*
 * Reads and moves the console window and cursor through ConsoleState.OutputHandle, turning the
 * platform's 0-based positions into 1-based ones. A read that fails gives a default rather than an
 * error. GetScreenInfo packs window, attribute and cursor into bytes, and ClearToEndOfLine uses it
 * to count how many fill characters to write.
 */
#include "console/screen.h"

#include "console/console_state.h"
#include "console/output_stream.h"
#include "platform/platform.h"

namespace {

constexpr std::int16_t kDefaultColumns = 80;
constexpr std::int16_t kDefaultRows = 24;

PlatformResult ReadScreen(PlatformScreen* screen) {
    return PlatformReadScreen(ConsoleState.OutputHandle, screen);
}

PlatformResult ReadCursor(int* column, int* row) {
    return PlatformReadCursor(ConsoleState.OutputHandle, column, row);
}

}  // namespace

std::int16_t GetWindowColumns() {
    PlatformScreen screen{};
    if (!ReadScreen(&screen).ok) return kDefaultColumns;
    // Window edges are inclusive: left 0 and right 79 give 80 columns.
    return static_cast<std::int16_t>(screen.windowRight - screen.windowLeft + 1);
}

std::int16_t GetWindowRows() {
    PlatformScreen screen{};
    if (!ReadScreen(&screen).ok) return kDefaultRows;
    return static_cast<std::int16_t>(screen.windowBottom - screen.windowTop + 1);
}

std::int32_t GetCursorColumn() {
    int column = 0, row = 0;
    // 1-based, so 0 on failure cannot be taken for a real column.
    return ReadCursor(&column, &row).ok ? column + 1 : 0;
}

std::int32_t GetCursorRow() {
    int column = 0, row = 0;
    return ReadCursor(&column, &row).ok ? row + 1 : 0;
}

PlatformResult GotoXY(std::int32_t column, std::int32_t row) {
    // 1-based to 0-based: GotoXY(1, 1) moves to 0, 0, as do 0 and negative values.
    const std::int32_t x = column > 0 ? column - 1 : 0;
    const std::int32_t y = row > 0 ? row - 1 : 0;
    return PlatformMoveCursor(ConsoleState.OutputHandle, static_cast<std::int16_t>(x),
                              static_cast<std::int16_t>(y));
}

std::int32_t GetScreenInfo(ScreenInfo* info) {
    if (info == nullptr) return 0;
    if (ConsoleState.Opened == 0) InitConsole();
    PlatformScreen screen{};
    int column = 0, row = 0;
    // Either read failing leaves the record untouched and answers 0.
    if (!ReadScreen(&screen).ok || !ReadCursor(&column, &row).ok) return 0;
    // Casts keep the low 8 bits: a window 300 columns wide reads as 44.
    info->WindowLeft = static_cast<std::uint8_t>(screen.windowLeft);
    info->WindowTop = static_cast<std::uint8_t>(screen.windowTop);
    info->WindowRight = static_cast<std::uint8_t>(screen.windowRight);
    info->WindowBottom = static_cast<std::uint8_t>(screen.windowBottom);
    info->Attribute = static_cast<std::uint8_t>(screen.attribute);
    info->FillerZero = 0;
    info->FillerFF = 255;
    // These read the screen again, falling back to 24 and 80 if that read fails.
    info->Rows = static_cast<std::uint8_t>(GetWindowRows());
    info->Columns = static_cast<std::uint8_t>(GetWindowColumns());
    info->CursorColumn = static_cast<std::uint8_t>(column + 1);
    info->CursorRow = static_cast<std::uint8_t>(row + 1);
    return 1;
}

PlatformResult ClearScreen(char fill) {
    PlatformScreen screen{};
    const PlatformResult read = ReadScreen(&screen);
    if (!read.ok) return read;
    // The whole buffer, not just the window: 120 columns by 9001 rows is 1,080,120 cells.
    const auto cells = static_cast<std::uint32_t>(screen.bufferColumns) *
                       static_cast<std::uint32_t>(screen.bufferRows);
    const PlatformResult filled =
        PlatformFillScreen(ConsoleState.OutputHandle, fill, screen.attribute, cells);
    // The cursor goes home even when the fill failed: the page drawn next
    // starts there either way.
    const PlatformResult moved = PlatformMoveCursor(ConsoleState.OutputHandle, 0, 0);
    // A failed fill wins over the move's result.
    return filled.ok ? moved : filled;
}

void ClearToEndOfLine(char fill) {
    ScreenInfo info{};
    GetScreenInfo(&info);
    // An 80-column window with the cursor at column 10 gets 70 fills. A failed query leaves the
    // record zeroed, giving 79. A count of 0 or less writes nothing.
    const int count = info.Columns != 0 ? info.Columns - info.CursorColumn : 79 - info.CursorColumn;
    for (int i = 0; i < count; ++i) StreamPutChar(fill);
}
