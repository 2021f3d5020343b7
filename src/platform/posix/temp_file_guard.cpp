#include "platform/posix/temp_file_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/ending_signals.h"
#include "platform/posix/system_calls.h"

namespace {

// Read by the handler: the name is complete before `guarded` is set.
int guardedFolder = -1;
char guardedName[64];
volatile sig_atomic_t guarded = 0;
EndingActions previousActions;

void RemoveOnTheWayOut() {
    if (guarded) unlinkat(guardedFolder, guardedName, 0);
    guarded = 0;
}

// The guard changes in one step as far as the handler can see.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t ending;
        FillEndingSignals(&ending);
        sigprocmask(SIG_BLOCK, &ending, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

void EndGuard() {
    guarded = 0;
    RestoreEndingActions(&previousActions);
}

}  // namespace

int CreateGuardedFile(int folder, const char* name, int flags, unsigned mode) {
    if (std::strlen(name) >= sizeof guardedName) {
        errno = ENAMETOOLONG;
        return -1;
    }
    SignalsHeld held;
    const int descriptor = SystemOpenAt(folder, name, flags, static_cast<mode_t>(mode));
    if (descriptor < 0) return -1;
    guardedFolder = folder;
    std::strcpy(guardedName, name);
    guarded = 1;
    InstallEndingHandler(RemoveOnTheWayOut, &previousActions);
    return descriptor;
}

bool RemoveGuardedFile() {
    SignalsHeld held;
    const bool removed = unlinkat(guardedFolder, guardedName, 0) == 0;
    const int savedErrno = errno;
    EndGuard();
    errno = savedErrno;
    return removed;
}

bool RenameGuardedFile(const char* target, bool replace) {
    SignalsHeld held;
    if (SystemRenameAt(guardedFolder, guardedName, guardedFolder, target, replace) != 0) {
        return false;
    }
    EndGuard();
    return true;
}
