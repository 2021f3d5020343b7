// The system calls through which output files are written, in one seam so
// that a test can link a version that fails at the step it chooses.
#pragma once

#include <sys/types.h>

int SystemOpenAt(int folder, const char* name, int flags, mode_t mode);
ssize_t SystemWrite(int descriptor, const void* bytes, size_t count);
int SystemClose(int descriptor);
int SystemSync(int descriptor);
// Without `replace` an existing entry at `to` is never replaced: EEXIST.
int SystemRenameAt(int fromFolder, const char* from, int toFolder, const char* to, bool replace);
