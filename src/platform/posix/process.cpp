// Process-wide services of the POSIX back end.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "platform/posix/held_descriptors.h"

namespace {

bool closedAtStart[3] = {};

// A file opened later would take a closed standard descriptor's number, and
// every message meant for it would land in that file (a page, say). The null
// device holds the number instead, opened the wrong way round so that the
// descriptor still fails every use as a closed one did: lost output is still
// reported, and nothing is silently thrown away. One poll that waits for
// nothing tells all three apart, a closed one by POLLNVAL; should the poll
// fail, each is asked on its own.
void HoldClosedStandardDescriptors() {
    const int wrongWay[] = {O_WRONLY, O_RDONLY, O_RDONLY};
    pollfd standard[std::size(wrongWay)] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const int polled = poll(standard, std::size(standard), 0);
    if (polled == 0) return;
    for (int descriptor = 0; descriptor < static_cast<int>(std::size(wrongWay)); ++descriptor) {
        const bool closed = polled > 0 ? (standard[descriptor].revents & POLLNVAL) != 0
                                       : fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
        if (!closed) continue;
        closedAtStart[descriptor] = true;
        const int held = open("/dev/null", wrongWay[descriptor]);
        if (held >= 0 && held != descriptor) close(held);
    }
}

}  // namespace

bool WasClosedAtStart(int descriptor) {
    return descriptor >= 0 && descriptor < 3 && closedAtStart[descriptor];
}

// A console shows every write at once, and the console code relies on it
// (prompts without a line end, colours and cursor moves between writes), so
// standard output on a terminal is unbuffered.
void PlatformStartup() {
    HoldClosedStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit makes the write fail instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (PlatformIsTerminal(stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// POSIX arguments are the bytes the user typed.
void PlatformReadArguments(int*, char***) {}

// Terminals and files alike take the bytes.
void PlatformWriteText(std::FILE* stream, const char* text) { std::fputs(text, stream); }

// Whatever the terminal's type: even a dumb one may act on control bytes.
// Standard output's answer is kept: it is asked at start and again for each
// name shown, and the descriptor stays the same file for the whole run.
bool PlatformIsTerminal(std::FILE* stream) {
    if (stream != stdout) return isatty(fileno(stream)) != 0;
    static const bool standardOutput = isatty(STDOUT_FILENO) != 0;
    return standardOutput;
}

// U+25A0 in UTF-8: the glyph the Windows console shows for the byte 0xFE.
const char* PlatformProgressMark() { return "\xE2\x96\xA0"; }

// Absolute paths begin with '/' too; "//name" names a file in the root.
bool PlatformArgumentIsPath(const char* argument) {
    return argument[0] == '/' && std::strchr(argument + 1, '/') != nullptr;
}

void PlatformPrepareLargeBlock(void* block, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2u << 20;
    if (size < 4 * kHugePage) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

bool PlatformWriteStandardOutput(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t done = write(STDOUT_FILENO, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return false;
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// Linux lets any process widen a pipe up to pipe-max-size (1 MiB unless the
// administrator changed it); past a user's share of pipe memory it refuses,
// and the pipe keeps the width it had.
std::size_t PlatformWidenStandardOutputPipe() {
#ifdef F_SETPIPE_SZ
    constexpr int kWidest = 1 << 20;
    const int width = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (width < 0) return 0;
    const int widened = width < kWidest ? fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kWidest) : width;
    return static_cast<std::size_t>(widened > 0 ? widened : width);
#else
    return 0;
#endif
}

// Names are bytes on POSIX: the page carries them as they are.
std::string PlatformHtmlName(const char* text) { return text; }

unsigned long PlatformLastError() { return static_cast<unsigned long>(errno); }

std::string PlatformErrorText(unsigned long code) {
    return std::strerror(static_cast<int>(code));
}
