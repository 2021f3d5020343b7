#include "platform/posix/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/posix/ending_signals.h"
#include "platform/posix/session.h"

namespace {

void RestoreModes() {
    const TerminalState& terminal = Session().terminal;
    if (terminal.modesSaved) tcsetattr(terminal.descriptor, TCSAFLUSH, &terminal.savedModes);
}

// Raw mode again after a stop, unless the shell let the process go on in the
// background: setting modes from there would stop it once more. The shell's
// "fg" sends SIGCONT, which comes back here.
void ResumeRawMode() {
    const TerminalState& terminal = Session().terminal;
    if (terminal.modesSaved && tcgetpgrp(terminal.descriptor) == getpgrp()) {
        tcsetattr(terminal.descriptor, TCSANOW, &terminal.rawModes);
    }
}

// The terminal's modes as they were, and its default colours.
void RestoreTerminal() {
    RestoreModes();
    if (isatty(kConsoleDescriptor)) {
        const char reset[] = "\x1b[0m";
        ssize_t ignored = write(kConsoleDescriptor, reset, sizeof reset - 1);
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

// False when no signal could restore the terminal: raw mode is then never
// set. The cleanup stays for the whole run, below or above a temporary
// file's.
bool InstallRestorers() {
    if (!PushEndingCleanup(RestoreTerminal)) return false;
    std::atexit(RestoreModes);
    Install(SIGTSTP, RestoreAndStop);
    Install(SIGCONT, ResumeAfterStop);
    return true;
}

// Output processing stays on, so "\n" still starts a new line.
void EnterRawMode(TerminalState* terminal) {
    if (tcgetattr(terminal->descriptor, &terminal->savedModes) != 0) return;
    termios& raw = terminal->rawModes;
    raw = terminal->savedModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    terminal->modesSaved = 1;
    if (InstallRestorers()) tcsetattr(terminal->descriptor, TCSAFLUSH, &raw);
}

}  // namespace

int TtyDescriptor() {
    TerminalState& terminal = Session().terminal;
    if (!terminal.opened) {
        terminal.opened = true;
        terminal.descriptor = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal.descriptor >= 0) EnterRawMode(&terminal);
    }
    return terminal.descriptor;
}

bool TtyReadAvailable(int timeoutMs) {
    const int fd = TtyDescriptor();
    if (fd < 0) return false;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char bytes[256];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    TerminalState& terminal = Session().terminal;
    if (count <= 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        // The terminal went away: from now on there is none to wait for.
        terminal.modesSaved = 0;
        terminal.descriptor = -1;
        close(fd);
    }
    if (count <= 0) return false;
    const std::size_t room = TerminalState::kPendingBytes - terminal.pendingCount;
    const std::size_t kept = std::min(room, static_cast<std::size_t>(count));
    std::memcpy(terminal.pending + terminal.pendingCount, bytes, kept);
    terminal.pendingCount += kept;
    terminal.pending[terminal.pendingCount] = '\0';
    return true;
}

const char* TtyPending(std::size_t* count) {
    const TerminalState& terminal = Session().terminal;
    *count = terminal.pendingCount;
    return terminal.pending;
}

void TtyTakePending(std::size_t at, std::size_t count) {
    TerminalState& terminal = Session().terminal;
    if (at >= terminal.pendingCount) return;
    count = std::min(count, terminal.pendingCount - at);
    std::memmove(terminal.pending + at, terminal.pending + at + count,
                 terminal.pendingCount - at - count + 1);
    terminal.pendingCount -= count;
}
