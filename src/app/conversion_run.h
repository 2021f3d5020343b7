// One conversion: type check, page, output, and their messages.
#pragma once

#include "app/command_line.h"

// Gives the exit code: kExitWritten once a page was written, kExitNoPage
// for a refusal or a failure (see exit_codes.h).
int RunConversion(const RunSettings& settings);

// Reports on standard error when standard output could not take everything
// written to it (a full disk, a closed pipe); true when it did so.
[[nodiscard]] bool ReportLostStandardOutput();
