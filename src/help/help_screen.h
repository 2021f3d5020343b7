// The help screen: the help text in the paged viewer.
#pragma once

#include <cstdint>

constexpr std::int32_t kHelpLineCount = 46;
extern const char* const HelpText[kHelpLineCount];

// Shows `lines` until the reader presses Esc, names the console window after
// the tool and ends the process with exit code 0.
[[noreturn]] void ShowHelp(const char* const* lines, std::int32_t count,
                           std::int32_t titleAttribute);
