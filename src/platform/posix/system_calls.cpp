#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int SystemOpenAt(int folder, const char* name, int flags, mode_t mode) {
    return openat(folder, name, flags, mode);
}

ssize_t SystemWrite(int descriptor, const void* bytes, size_t count) {
    return write(descriptor, bytes, count);
}

int SystemClose(int descriptor) { return close(descriptor); }

int SystemRenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
    return renameat(fromFolder, from, toFolder, to);
}
