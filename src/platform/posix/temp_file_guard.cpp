#include "platform/posix/temp_file_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/system_calls.h"

namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Read by the handler: the name is complete before `guarded` is set.
int guardedFolder = -1;
char guardedName[64];
volatile sig_atomic_t guarded = 0;
struct sigaction previousActions[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void RemoveAndReraise(int signalNumber) {
    const int savedErrno = errno;
    if (guarded) unlinkat(guardedFolder, guardedName, 0);
    guarded = 0;
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    errno = savedErrno;
}

// The guard changes in one step as far as the handler can see.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signalNumber : kEndingSignals) sigaddset(&ending, signalNumber);
        sigprocmask(SIG_BLOCK, &ending, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void InstallHandlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RemoveAndReraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
        sigaction(kEndingSignals[i], nullptr, &previousActions[i]);
        // A signal ignored from the start (nohup, a script's background
        // job) is meant not to end the process: it stays ignored.
        if (!IsIgnored(previousActions[i])) sigaction(kEndingSignals[i], &action, nullptr);
    }
}

void RestoreHandlers() {
    for (std::size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
        sigaction(kEndingSignals[i], &previousActions[i], nullptr);
    }
}

void EndGuard() {
    guarded = 0;
    RestoreHandlers();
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
    InstallHandlers();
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

bool RenameGuardedFile(const char* target) {
    SignalsHeld held;
    if (SystemRenameAt(guardedFolder, guardedName, guardedFolder, target) == 0) {
        EndGuard();
        return true;
    }
    const int savedErrno = errno;
    unlinkat(guardedFolder, guardedName, 0);
    EndGuard();
    errno = savedErrno;
    return false;
}
