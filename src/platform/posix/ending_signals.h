// The signals after which nothing of ours may stay behind: a temporary file,
// a terminal in raw mode. One list, for every part of the back end that
// cleans up before the process ends.
#pragma once

#include <signal.h>

// Every signal whose default action ends the process and that comes from
// outside it. The program's own faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, SIGSYS) keep their default and the sanitizers' reports;
// SIGPIPE and SIGXFSZ are ignored from start-up, so that they become errors.
void FillEndingSignals(sigset_t* set);

// The actions in force before InstallEndingHandler.
struct EndingActions {
    struct sigaction previous[NSIG];
    bool saved = false;
};

// `handler` for each ending signal, except those the process was started to
// ignore (nohup, a script's background job): they stay ignored.
void InstallEndingHandler(void (*handler)(int), EndingActions* saved);
void RestoreEndingActions(EndingActions* saved);
