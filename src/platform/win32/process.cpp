// Process-wide services of the Windows back end.
#include <windows.h>

#include "platform/platform.h"

// Arguments reach main as typed: a wildcard is for the directory search to
// match, not for the start-up code to expand.
extern "C" int _dowildcard;
int _dowildcard = 0;

void PlatformStartup() {}

// The console's OEM code page shows 0xFE as a small filled square.
const char* PlatformProgressMark() { return "\xFE"; }

bool PlatformArgumentIsPath(const char*) { return false; }

// Large pages need a privilege that a console tool does not hold.
void PlatformPrepareLargeBlock(void*, std::size_t) {}
