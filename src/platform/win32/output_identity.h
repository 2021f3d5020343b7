// Whether standard output writes to a given file. Wine passes a file that a
// POSIX shell redirected the output to as a handle that tells its index but
// not its volume: another index is certainly another file, the same one may
// be that very file.
#pragma once

#include <windows.h>

enum class OutputIdentity {
    NotThatFile,  // a console, a pipe, another file, or no handle at all
    ThatFile,
    MaybeThatFile,
};

OutputIdentity StandardOutputAgainst(const BY_HANDLE_FILE_INFORMATION& seen);
