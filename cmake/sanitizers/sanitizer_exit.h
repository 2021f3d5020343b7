// The exit code of the sanitized build's program when a sanitizer reports an
// error. It is one of its own: a report that ended with one of the tool's
// exit codes (exit_codes.h) would pass for a run's outcome. A macro too, for
// the sanitizers' option text.
#pragma once

#define PIXSLING_SANITIZER_EXIT_CODE 86
inline constexpr int kSanitizerExitCode = PIXSLING_SANITIZER_EXIT_CODE;
