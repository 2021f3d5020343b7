// The one process-wide record of the console, and the text attribute.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/text_attribute.h"

struct ConsoleStateRecord {
    PlatformHandle OutputHandle;  // standard output; null until fetched
    std::int16_t Opened;          // 1 once InitConsole found a usable handle
    bool WriteFailed;             // a direct write was refused
};

extern ConsoleStateRecord ConsoleState;

// Opens the console state on demand; null when there is no usable output.
PlatformHandle InitConsole();
// False when NO_COLOR is set to a non-empty value: the reader wants the
// console's own colours throughout.
bool ColoursWanted();
// Colours what is written next, by either output path. Fetches the output
// handle alone when none is held yet; fails on output that is no console,
// and changes nothing (ok) when colours are not wanted.
PlatformResult SetTextAttribute(std::int32_t attribute);
PlatformResult ResetTextAttribute();
