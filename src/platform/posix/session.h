// Everything the POSIX back end keeps for the whole run, in one record: what
// a signal handler reads (the cleanups, the temporary file, the terminal's
// modes) and what would cost a system call to learn again. Reached only
// through Session(). Every field starts as zero, so the record is in place
// before the program starts and costs its start nothing: it takes no room
// in the program's file, and the system's data stays on the pages it needs.
#pragma once

#include <limits.h>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/text_attribute.h"

// The console's output: the terminal's escape sequences and its colour reset
// go to standard output.
constexpr int kConsoleDescriptor = STDOUT_FILENO;

// Cleans up before an ending signal ends the process; called from a signal
// handler, so it may only do what such a handler may.
using EndingCleanup = void (*)();

struct EndingSignalsState {
    static constexpr int kMostCleanups = 4;
    // A stack: the last pushed runs first. The handler reads it, so it
    // changes only while the ending signals are blocked.
    EndingCleanup cleanups[kMostCleanups] = {};
    int count = 0;
    // The actions in force before the first cleanup was pushed.
    struct sigaction previous[NSIG] = {};
};

struct TempFileGuardState {
    int folder = 0;  // set with the name, before `guarded`
    // A temporary name, or a target's, which a name may take whole.
    char name[NAME_MAX + 1] = {};
    // Read by the handler: the name is complete before this is set.
    volatile sig_atomic_t guarded = 0;
};

struct TerminalState {
    static constexpr std::size_t kPendingBytes = 4096;
    static constexpr std::size_t kQueuedKeys = 1024;
    bool opened = false;  // whether the controlling terminal was asked for
    int descriptor = 0;   // the controlling terminal once opened; -1: none
    termios savedModes = {};
    termios rawModes = {};
    // Read by the signal handlers: set once both mode records are filled.
    volatile sig_atomic_t modesSaved = 0;
    // Bytes read from the terminal and not yet taken, NUL-terminated.
    char pending[kPendingBytes + 1] = {};
    std::size_t pendingCount = 0;
    // Decoded keys, oldest first, in a ring.
    int keys[kQueuedKeys] = {};
    std::size_t firstKey = 0;
    std::size_t keyCount = 0;
    // The colours in force, once a colour was set; kPlainAttribute before.
    bool attributeSet = false;
    std::uint16_t attributeInForce = 0;
    // A terminal that let one cursor request go unanswered is asked no more:
    // it would cost every later prompt the whole deadline again.
    bool cursorReportsSilent = false;
};

struct PosixSession {
    // Standard descriptors closed when the process started, held on the null
    // device since.
    bool closedAtStart[3] = {};
    // Whether standard output is a terminal, once first asked. The
    // descriptor stays the same file for the whole run.
    enum class Answer : unsigned char { NotAsked, No, Yes };
    Answer outputIsTerminal = Answer::NotAsked;
    EndingSignalsState ending;
    TempFileGuardState guard;
    TerminalState terminal;
};

PosixSession& Session();
