// Process-wide services of the POSIX back end.
#include <csignal>
#include <cstring>

#include "platform/platform.h"

void PlatformStartup() { std::signal(SIGPIPE, SIG_IGN); }

// U+25A0 in UTF-8: the glyph the Windows console shows for the byte 0xFE.
const char* PlatformProgressMark() { return "\xE2\x96\xA0"; }

// Absolute paths begin with '/' too; "//name" names a file in the root.
bool PlatformArgumentIsPath(const char* argument) {
    return argument[0] == '/' && std::strchr(argument + 1, '/') != nullptr;
}
