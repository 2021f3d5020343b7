// The coloured bar that heads both a conversion run and the help screen.
#pragma once

#include <cstdint>

constexpr std::int32_t kTitleBarWidth = 79;
// The bar's colour on the help screen and above a conversion: red.
constexpr std::int32_t kTitleBarColour = 0x40;

// Writes `text` padded to kTitleBarWidth columns in barColour with a bright
// white foreground, then sets textAttribute for what follows. The line is
// not ended: callers decide how many line breaks come after it.
void DrawTitleBar(const char* text, std::int32_t barColour, std::int32_t textAttribute);
