#include "platform/posix/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/posix/ending_signals.h"

namespace {

int descriptor = -2;  // -2: not opened yet
termios savedModes;
termios rawModes;
// Read by the signal handlers: set once both mode records are filled.
volatile std::sig_atomic_t modesSaved = 0;
std::string pending;

void RestoreModes() {
    if (modesSaved) tcsetattr(descriptor, TCSAFLUSH, &savedModes);
}

// Raw mode again after a stop, unless the shell let the process go on in the
// background: setting modes from there would stop it once more. The shell's
// "fg" sends SIGCONT, which comes back here.
void ResumeRawMode() {
    if (modesSaved && tcgetpgrp(descriptor) == getpgrp()) {
        tcsetattr(descriptor, TCSANOW, &rawModes);
    }
}

// The terminal's modes as they were, and its default colours.
void RestoreTerminal() {
    RestoreModes();
    if (isatty(1)) {
        const char reset[] = "\x1b[0m";
        ssize_t ignored = write(1, reset, sizeof reset - 1);
        (void)ignored;
    }
}

void Install(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void SetBlocked(int signalNumber, int how) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(how, &set, nullptr);
}


// Ctrl-Z: restores the terminal and stops as it would have without us. The
// stop happens inside this handler, once SIGTSTP is let through; the kernel
// drops it for a process group that no shell watches, and then the process
// goes on at once, so raw mode is set again here as well as on SIGCONT.
void RestoreAndStop(int) {
    const int savedErrno = errno;
    RestoreTerminal();
    Install(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    SetBlocked(SIGTSTP, SIG_UNBLOCK);
    SetBlocked(SIGTSTP, SIG_BLOCK);
    Install(SIGTSTP, RestoreAndStop);
    ResumeRawMode();
    errno = savedErrno;
}

// Any other stop (SIGSTOP, a job-control shell that reset the terminal
// meanwhile) ends here too.
void ResumeAfterStop(int) {
    const int savedErrno = errno;
    ResumeRawMode();
    errno = savedErrno;
}

void InstallRestorers() {
    std::atexit(RestoreModes);
    static EndingActions previous;
    InstallEndingHandler(RestoreTerminal, &previous);
    Install(SIGTSTP, RestoreAndStop);
    Install(SIGCONT, ResumeAfterStop);
}

// Output processing stays on, so "\n" still starts a new line.
void EnterRawMode() {
    if (tcgetattr(descriptor, &savedModes) != 0) return;
    rawModes = savedModes;
    rawModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    rawModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    rawModes.c_cc[VMIN] = 0;
    rawModes.c_cc[VTIME] = 0;
    modesSaved = 1;
    InstallRestorers();
    tcsetattr(descriptor, TCSAFLUSH, &rawModes);
}

}  // namespace

int TtyDescriptor() {
    if (descriptor == -2) {
        descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0) EnterRawMode();
    }
    return descriptor;
}

bool TtyReadAvailable(int timeoutMs) {
    const int fd = TtyDescriptor();
    if (fd < 0) return false;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char bytes[256];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count <= 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        // The terminal went away: from now on there is none to wait for.
        modesSaved = 0;
        descriptor = -1;
        close(fd);
    }
    if (count <= 0) return false;
    pending.append(bytes, static_cast<std::size_t>(count));
    return true;
}

std::string& TtyPending() { return pending; }
