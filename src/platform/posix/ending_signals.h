// The signals after which nothing of ours may stay behind: a temporary file,
// a terminal in raw mode. One list, one stack of cleanups and one way of
// ending on them, for every part of the back end that cleans up before the
// process ends.
#pragma once

#include <signal.h>

#include "platform/posix/session.h"

// Every signal whose default action ends the process: those that come from
// outside it, and the program's own faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, SIGSYS). SIGPIPE and SIGXFSZ are ignored from start-up,
// so that they become errors, and are not in it.
void FillEndingSignals(sigset_t* set);

// On each ending signal, except those the process was started to ignore
// (nohup, a script's background job), which stay ignored: every cleanup on
// the stack, the last pushed first, then the signal's previous action. A
// fault of the program's own (a bad address, say) is then met again by that
// action where it happened, so a sanitizer still reports it; any other
// signal is raised again and ends the process as it would have without us.
// The first push installs the handler; false, with nothing changed, when
// the stack is full.
[[nodiscard]] bool PushEndingCleanup(EndingCleanup cleanup);
// Takes the last pushed `cleanup` off the stack; the ones below it stay in
// force. The last one off puts the previous actions back.
void PopEndingCleanup(EndingCleanup cleanup);

// Blocks the ending signals for its lifetime: what a handler reads changes
// in one step as far as the handler can see.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        FillEndingSignals(&ending);
        sigprocmask(SIG_BLOCK, &ending, &saved_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t saved_;
};
