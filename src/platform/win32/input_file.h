// An input file as the Windows back end holds it.
#pragma once

#include <windows.h>

struct PlatformInputFile {
    HANDLE handle;
    bool owned;  // closed on release; standard input stays the process's
};
