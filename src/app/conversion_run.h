// One conversion: type check, page, output, and their messages.
#pragma once

#include "app/command_line.h"
#include "platform/platform.h"

// Gives the exit code: kExitWritten once a page was written, kExitNoPage
// for a refusal or a failure (see exit_codes.h). `*pageLost`, where given,
// is set when a write of the page to standard output failed.
int RunConversion(const RunSettings& settings, bool* pageLost = nullptr);

// Reports on standard error, with the system's reason, when standard output
// could not take everything written to it (a full disk, a closed pipe): what
// went through its stream, or the page, which passes the stream by and
// whose outcome is `page`; true when it did so.
[[nodiscard]] bool ReportLostStandardOutput(PlatformResult page);
