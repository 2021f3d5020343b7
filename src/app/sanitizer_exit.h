// The exit code of the sanitized build's program when a sanitizer reports an
// error. It is one of its own: 1 ends every conversion, so a report that
// ended with 1 would pass for one. A macro too, for the sanitizers' option text.
#pragma once

#define PIXSLING_SANITIZER_EXIT_CODE 86
inline constexpr int kSanitizerExitCode = PIXSLING_SANITIZER_EXIT_CODE;
