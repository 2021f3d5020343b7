// One conversion: type check, block, output, and their messages.
#pragma once

#include "app/command_line.h"

// Gives the exit code, which is 1 after every conversion attempt.
int RunConversion(const RunSettings& settings);

// Reports on standard error when standard output could not take everything
// written to it (a full disk, a closed pipe); true when it did so.
[[nodiscard]] bool ReportLostStandardOutput();
