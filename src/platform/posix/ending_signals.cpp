#include "platform/posix/ending_signals.h"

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
};

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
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

void InstallEndingHandler(void (*handler)(int), EndingActions* saved) {
    sigset_t ending;
    FillEndingSignals(&ending);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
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
    sigset_t ending;
    FillEndingSignals(&ending);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&ending, signalNumber) == 1) {
            sigaction(signalNumber, &saved->previous[signalNumber], nullptr);
        }
    }
    saved->saved = false;
}
