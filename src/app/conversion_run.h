// One conversion: type check, page, output, and their messages.
#pragma once

#include "app/command_line.h"

// Gives the exit code: kExitWritten once a page was written, kExitNoPage
// for a refusal or a failure (see exit_codes.h). `*pageLost`, where given,
// is set when a write of the page to standard output failed.
int RunConversion(const RunSettings& settings, bool* pageLost = nullptr);

// Reports on standard error when standard output could not take everything
// written to it (a full disk, a closed pipe): what went through its stream,
// or the page, which passes the stream by; true when it did so.
[[nodiscard]] bool ReportLostStandardOutput(bool pageLost);
