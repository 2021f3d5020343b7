#include "platform/posix/temp_file_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/ending_signals.h"
#include "platform/posix/system_calls.h"

namespace {

void RemoveOnTheWayOut() {
    TempFileGuardState& guard = Session().guard;
    if (guard.guarded) unlinkat(guard.folder, guard.name, 0);
    guard.guarded = 0;
}

void EndGuard() {
    Session().guard.guarded = 0;
    PopEndingCleanup(RemoveOnTheWayOut);
}

}  // namespace

int CreateGuardedFile(int folder, const char* name, int flags, unsigned mode) {
    TempFileGuardState& guard = Session().guard;
    if (std::strlen(name) >= sizeof guard.name) {
        errno = ENAMETOOLONG;
        return -1;
    }
    EndingSignalsHeld held;
    if (!PushEndingCleanup(RemoveOnTheWayOut)) {
        errno = EBUSY;
        return -1;
    }
    const int descriptor = SystemOpenAt(folder, name, flags, static_cast<mode_t>(mode));
    if (descriptor < 0) {
        const int savedErrno = errno;
        PopEndingCleanup(RemoveOnTheWayOut);
        errno = savedErrno;
        return -1;
    }
    guard.folder = folder;
    std::strcpy(guard.name, name);
    guard.guarded = 1;
    return descriptor;
}

bool RemoveGuardedFile() {
    EndingSignalsHeld held;
    const TempFileGuardState& guard = Session().guard;
    const bool removed = unlinkat(guard.folder, guard.name, 0) == 0;
    const int savedErrno = errno;
    EndGuard();
    errno = savedErrno;
    return removed;
}

bool RenameGuardedFile(const char* target, bool replace) {
    EndingSignalsHeld held;
    const TempFileGuardState& guard = Session().guard;
    if (SystemRenameAt(guard.folder, guard.name, guard.folder, target, replace) != 0) return false;
    EndGuard();
    return true;
}
