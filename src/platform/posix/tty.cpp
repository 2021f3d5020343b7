#include "platform/posix/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

int descriptor = -2;  // -2: not opened yet
termios savedModes;
bool modesSaved = false;
std::string pending;

void RestoreModes() {
    if (modesSaved) tcsetattr(descriptor, TCSAFLUSH, &savedModes);
}

// Restores the terminal's modes and colours, then dies of the signal as it
// would have without us.
void RestoreAndReraise(int signalNumber) {
    const int savedErrno = errno;
    RestoreModes();
    if (isatty(1)) {
        const char reset[] = "\x1b[0m";
        ssize_t ignored = write(1, reset, sizeof reset - 1);
        (void)ignored;
    }
    errno = savedErrno;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void InstallRestorers() {
    std::atexit(RestoreModes);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::signal(signalNumber, RestoreAndReraise);
    }
}

// Output processing stays on, so "\n" still starts a new line.
void EnterRawMode() {
    if (tcgetattr(descriptor, &savedModes) != 0) return;
    modesSaved = true;
    InstallRestorers();
    termios raw = savedModes;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(descriptor, TCSAFLUSH, &raw);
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
        close(fd);
        descriptor = -1;
        modesSaved = false;
    }
    if (count <= 0) return false;
    pending.append(bytes, static_cast<std::size_t>(count));
    return true;
}

std::string& TtyPending() { return pending; }
