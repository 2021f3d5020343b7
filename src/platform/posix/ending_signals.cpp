#include "platform/posix/ending_signals.h"

#include <cerrno>
#include <cstring>

namespace {

const int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
                              SIGPWR,
#endif
#ifdef SIGSTKFLT
                              SIGSTKFLT,
#endif
                              SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// The faults that happen at an instruction, which runs again once the
// handler returns.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// Read by the handler: set before any handler is installed.
EndingCleanup activeCleanup = nullptr;
EndingActions* activeActions = nullptr;

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Sent by the kernel for an instruction of ours, not by kill() or raise().
bool IsOwnFault(int signalNumber, const siginfo_t* info) {
    if (info == nullptr || info->si_code <= 0) return false;
    for (const int fault : kFaultSignals) {
        if (fault == signalNumber) return true;
    }
    return false;
}

void EndOn(int signalNumber, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (activeCleanup != nullptr) activeCleanup();
    if (activeActions != nullptr) sigaction(signalNumber, &activeActions->previous[signalNumber], nullptr);
    // Blocked while this handler runs: it arrives once the handler returns.
    if (!IsOwnFault(signalNumber, info)) raise(signalNumber);
    errno = savedErrno;
}

}  // namespace

void FillEndingSignals(sigset_t* set) {
    sigemptyset(set);
    for (const int signalNumber : kEndingSignals) sigaddset(set, signalNumber);
#ifdef SIGRTMIN
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        sigaddset(set, signalNumber);
    }
#endif
}

void InstallEndingHandler(EndingCleanup cleanup, EndingActions* saved) {
    activeCleanup = cleanup;
    activeActions = saved;
    sigset_t ending;
    FillEndingSignals(&ending);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = EndOn;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&ending, signalNumber) != 1) continue;
        sigaction(signalNumber, nullptr, &saved->previous[signalNumber]);
        if (!IsIgnored(saved->previous[signalNumber])) sigaction(signalNumber, &action, nullptr);
    }
    saved->saved = true;
}

void RestoreEndingActions(EndingActions* saved) {
    if (!saved->saved) return;
    if (saved == activeActions) {
        activeCleanup = nullptr;
        activeActions = nullptr;
    }
    sigset_t ending;
    FillEndingSignals(&ending);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&ending, signalNumber) == 1) {
            sigaction(signalNumber, &saved->previous[signalNumber], nullptr);
        }
    }
    saved->saved = false;
}
