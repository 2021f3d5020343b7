// One conversion: type check, page, output, and their messages.
#pragma once

#include "app/command_line.h"
#include "platform/platform.h"

// Gives the exit code: kExitWritten once a page was written, kExitNoPage
// for a refusal or a failure (see exit_codes.h). `*pageWrite`, where given,
// is the outcome of the page's writes to standard output, for
// ReportLostStandardOutput.
int RunConversion(const RunSettings& settings, PlatformResult* pageWrite = nullptr);

// Reports on standard error, with the system's reason, when standard output
// could not take everything written to it (a full disk, a closed pipe): what
// went through its stream, or the page, which passes the stream by and
// whose outcome is `page`; true when it did so.
[[nodiscard]] bool ReportLostStandardOutput(PlatformResult page);
