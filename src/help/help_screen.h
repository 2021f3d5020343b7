// The help screen: the help text in the paged viewer.
#pragma once

#include <cstdint>

extern const char* const HelpText[];
extern const std::int32_t kHelpLineCount;  // counted from HelpText itself

// Shows `lines` until the reader presses Esc and names the console window
// after the tool. Gives 0 once the reader closed the help, 1 when there was
// no line to show or the output failed (the help then ends at once, and
// main reports the lost output and exits with kExitNoPage).
[[nodiscard]] int ShowHelp(const char* const* lines, std::int32_t count,
                           std::int32_t titleAttribute);
