// Window size, cursor position and clearing, on ConsoleState.OutputHandle.
// Positions are 1-based; readers answer defaults when the console cannot be
// queried (no handle yet, or output that is no console).
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Each field holds the low 8 bits of its value.
struct ScreenInfo {
    std::uint8_t WindowLeft;
    std::uint8_t WindowTop;
    std::uint8_t WindowRight;
    std::uint8_t WindowBottom;
    std::uint8_t Attribute;
    std::uint8_t FillerZero;  // always 0
    std::uint8_t FillerFF;    // always 255
    std::uint8_t Rows;
    std::uint8_t Columns;
    std::uint8_t CursorColumn;
    std::uint8_t CursorRow;
};

std::int16_t GetWindowColumns();  // 80 by default
std::int16_t GetWindowRows();     // 24 by default
std::int32_t GetCursorColumn();   // 0 by default
std::int32_t GetCursorRow();      // 0 by default; counts from the buffer's top
// Values of 0 and below mean the first column or row; refused outside the
// buffer and on output that is no console.
PlatformResult GotoXY(std::int32_t column, std::int32_t row);
// Opens the console state first; 1 when the record was filled, else 0.
std::int32_t GetScreenInfo(ScreenInfo* info);
// Fills every cell of the buffer in the attribute in force; cursor to 1,1.
// Gives the first step's failure.
PlatformResult ClearScreen(char fill);
// Writes `fill` through the output stream from the cursor to the window's
// second-to-last column, so the cursor never wraps.
void ClearToEndOfLine(char fill);
