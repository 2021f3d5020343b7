#include "platform/posix/temp_file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

// A file system with neither a rename that never replaces nor hard links
// (FAT, through FUSE) refuses the link so.
bool NoSecondNames(int error) { return error == EPERM || error == EOPNOTSUPP; }

bool CopyAll(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = SystemWrite(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) return false;
            if (put > 0) done += put;
        }
    }
}

// Makes the target's name as a new file (O_EXCL: it never replaces) and
// moves the guard onto it; the temporary file's name goes, its bytes stay
// readable through the descriptor the caller holds.
int MoveGuardToNewFile(const char* target, mode_t mode) {
    EndingSignalsHeld held;
    TempFileGuardState& guard = Session().guard;
    const int made = SystemOpenAt(guard.folder, target,
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
    if (made < 0) return -1;
    unlinkat(guard.folder, guard.name, 0);
    guard.guarded = 0;
    std::strcpy(guard.name, target);
    guard.guarded = 1;
    return made;
}

// Where no second name can be made, the page is copied into a new file
// under the target's name. A reader may see it partly written meanwhile;
// a failure, or a signal that ends the process, removes it, as it would the
// temporary file.
bool CopyToNewName(const char* target) {
    const TempFileGuardState& guard = Session().guard;
    if (std::strlen(target) >= sizeof guard.name) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int source = openat(guard.folder, guard.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) return false;
    struct stat info {};
    const int made = fstat(source, &info) == 0 ? MoveGuardToNewFile(target, info.st_mode & 07777) : -1;
    if (made < 0) {
        const int error = errno;
        close(source);
        errno = error;
        return false;
    }
    bool done = CopyAll(source, made) && SystemSync(made) == 0;
    int error = done ? 0 : errno;
    if (SystemClose(made) != 0 && done) {
        done = false;
        error = errno;
    }
    close(source);
    if (!done) {
        RemoveGuardedFile();
        errno = error;
        return false;
    }
    EndingSignalsHeld held;
    EndGuard();
    return true;
}

}  // namespace

bool RenameGuardedFile(const char* target, bool replace) {
    {
        EndingSignalsHeld held;
        const TempFileGuardState& guard = Session().guard;
        if (SystemRenameAt(guard.folder, guard.name, guard.folder, target, replace) == 0) {
            EndGuard();
            return true;
        }
        if (replace || !NoSecondNames(errno)) return false;
    }
    return CopyToNewName(target);
}
