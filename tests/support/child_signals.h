// What a test's child process starts with, whatever started the tests.
#pragma once

#include <signal.h>

// A program under test starts as from a terminal's shell: a shell without
// job control starts its background jobs with SIGINT and SIGQUIT ignored,
// and the program rightly keeps a signal ignored from the start, so a test
// that sends one, or types Ctrl-C, would prove nothing there.
inline void ResetChildSignals() {
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ}) signal(number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}
