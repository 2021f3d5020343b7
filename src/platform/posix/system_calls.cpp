#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

int SystemOpenAt(int folder, const char* name, int flags, mode_t mode) {
    return openat(folder, name, flags, mode);
}

ssize_t SystemWrite(int descriptor, const void* bytes, size_t count) {
    return write(descriptor, bytes, count);
}

int SystemClose(int descriptor) { return close(descriptor); }

int SystemSync(int descriptor) { return fsync(descriptor); }

namespace {

// Where the file system has no no-replace rename: a second name made by
// link (which never replaces), then the first one dropped.
int LinkThenUnlink(int fromFolder, const char* from, int toFolder, const char* to) {
    if (linkat(fromFolder, from, toFolder, to, 0) != 0) return -1;
    unlinkat(fromFolder, from, 0);
    return 0;
}

}  // namespace

int SystemRenameAt(int fromFolder, const char* from, int toFolder, const char* to, bool replace) {
    if (replace) return renameat(fromFolder, from, toFolder, to);
    if (renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    return LinkThenUnlink(fromFolder, from, toFolder, to);
}
