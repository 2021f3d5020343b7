// Process-wide services of the POSIX back end.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

// A console shows every write at once, and the console code relies on it
// (prompts without a line end, colours and cursor moves between writes), so
// standard output on a terminal is unbuffered.
void PlatformStartup() {
    std::signal(SIGPIPE, SIG_IGN);
    if (isatty(1)) std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// U+25A0 in UTF-8: the glyph the Windows console shows for the byte 0xFE.
const char* PlatformProgressMark() { return "\xE2\x96\xA0"; }

// Absolute paths begin with '/' too; "//name" names a file in the root.
bool PlatformArgumentIsPath(const char* argument) {
    return argument[0] == '/' && std::strchr(argument + 1, '/') != nullptr;
}
