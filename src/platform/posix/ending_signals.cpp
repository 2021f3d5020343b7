/*
 * Keeps one stack of cleanups in Session().ending and one handler, EndOn, which is installed on
 * the ending signals at the first push and taken off at the last pop. InstallHandler records each
 * signal's previous action first, and both EndOn and RestorePrevious put it back. EndOn runs the
 * cleanups newest first, then hands the signal to that previous action. Push and pop change the
 * stack only while EndingSignalsHeld blocks the signals, so the handler never sees it half
 * changed.
 */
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

bool IsIgnored(const struct sigaction& action) {
    // sa_handler means something only when SA_SIGINFO is clear; with it set, the handler is in
    // sa_sigaction.
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Sent by the kernel for an instruction of ours, not by kill() or raise().
bool IsOwnFault(int signalNumber, const siginfo_t* info) {
    // A positive si_code marks a signal the kernel sent; kill() and raise() give zero or less.
    if (info == nullptr || info->si_code <= 0) return false;
    for (const int fault : kFaultSignals) {
        if (fault == signalNumber) return true;
    }
    return false;
}

// Each cleanup runs once: the previous action takes over before the signal
// comes again.
void EndOn(int signalNumber, siginfo_t* info, void*) {
    // The cleanups, sigaction and raise may all change errno, and the interrupted code must find
    // it as it was.
    const int savedErrno = errno;
    EndingSignalsState& ending = Session().ending;
    for (int at = ending.count - 1; at >= 0; --at) ending.cleanups[at]();
    sigaction(signalNumber, &ending.previous[signalNumber], nullptr);
    // Blocked while this handler runs: it arrives once the handler returns.
    if (!IsOwnFault(signalNumber, info)) raise(signalNumber);
    errno = savedErrno;
}

void InstallHandler(EndingSignalsState* ending) {
    sigset_t signals;
    FillEndingSignals(&signals);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = EndOn;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&signals, signalNumber) != 1) continue;
        // The previous action is saved even for an ignored signal; RestorePrevious puts back every
        // saved one.
        sigaction(signalNumber, nullptr, &ending->previous[signalNumber]);
        if (!IsIgnored(ending->previous[signalNumber])) sigaction(signalNumber, &action, nullptr);
    }
}

void RestorePrevious(const EndingSignalsState& ending) {
    sigset_t signals;
    FillEndingSignals(&signals);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&signals, signalNumber) == 1) {
            sigaction(signalNumber, &ending.previous[signalNumber], nullptr);
        }
    }
}

}  // namespace

void FillEndingSignals(sigset_t* set) {
    sigemptyset(set);
    for (const int signalNumber : kEndingSignals) sigaddset(set, signalNumber);
#ifdef SIGRTMIN
    // Every real-time signal also ends the process by default, so the whole range is added.
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        sigaddset(set, signalNumber);
    }
#endif
}

bool PushEndingCleanup(EndingCleanup cleanup) {
    EndingSignalsHeld held;
    EndingSignalsState& ending = Session().ending;
    // A full stack is refused before the handler is touched.
    if (ending.count == EndingSignalsState::kMostCleanups) return false;
    // Only the first push installs, so the saved actions are those from before any cleanup was
    // pushed.
    if (ending.count == 0) InstallHandler(&ending);
    ending.cleanups[ending.count++] = cleanup;
    return true;
}

void PopEndingCleanup(EndingCleanup cleanup) {
    EndingSignalsHeld held;
    EndingSignalsState& ending = Session().ending;
    int at = ending.count - 1;
    while (at >= 0 && ending.cleanups[at] != cleanup) --at;
    if (at < 0) return;
    // Later entries move down one place and keep their push order; for [a, b, c] popping b gives
    // [a, c] with count 2.
    for (; at + 1 < ending.count; ++at) ending.cleanups[at] = ending.cleanups[at + 1];
    if (--ending.count == 0) RestorePrevious(ending);
}
