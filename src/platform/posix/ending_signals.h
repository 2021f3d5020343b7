// The signals after which nothing of ours may stay behind: a temporary file,
// a terminal in raw mode. One list, and one way of ending on them, for every
// part of the back end that cleans up before the process ends.
#pragma once

#include <signal.h>

// Every signal whose default action ends the process: those that come from
// outside it, and the program's own faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, SIGSYS). SIGPIPE and SIGXFSZ are ignored from start-up,
// so that they become errors, and are not in it.
void FillEndingSignals(sigset_t* set);

// The actions in force before InstallEndingHandler.
struct EndingActions {
    struct sigaction previous[NSIG];
    bool saved = false;
};

// Cleans up; called from a signal handler, so it may only do what such a
// handler may.
using EndingCleanup = void (*)();

// On each ending signal, except those the process was started to ignore
// (nohup, a script's background job), which stay ignored: `cleanup`, then
// the signal's previous action. A fault of the program's own (a bad address,
// say) is then met again by that action where it happened, so a sanitizer
// still reports it; any other signal is raised again and ends the process
// as it would have without us. One cleanup is in force at a time.
void InstallEndingHandler(EndingCleanup cleanup, EndingActions* saved);
void RestoreEndingActions(EndingActions* saved);
