// Messages and the page on the standard streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/session.h"

// Terminals and files alike take the bytes.
void PlatformWriteText(std::FILE* stream, const char* text) { std::fputs(text, stream); }

// Whatever the terminal's type: even a dumb one may act on control bytes.
// Standard output's answer is kept: it is asked at start and again for each
// name shown, and the descriptor stays the same file for the whole run.
bool PlatformIsTerminal(std::FILE* stream) {
    if (stream != stdout) return isatty(fileno(stream)) != 0;
    using Answer = PosixSession::Answer;
    Answer& known = Session().outputIsTerminal;
    if (known == Answer::NotAsked) known = isatty(STDOUT_FILENO) != 0 ? Answer::Yes : Answer::No;
    return known == Answer::Yes;
}

PlatformResult PlatformWriteStandardOutput(const char* bytes, std::size_t count,
                                           bool /*htmlNames*/) {
    while (count > 0) {
        const ssize_t done = write(STDOUT_FILENO, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return {false, static_cast<unsigned long>(errno)};
        // A write that took nothing sets no reason of its own.
        if (done == 0) return {false, EIO};
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return {true, 0};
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

// A descriptor opened to append writes at the end whatever its offset says
// (a shell's ">>" leaves it at 0); any other writes at its offset.
bool PlatformStandardOutputAppends() {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0) return false;
    if ((flags & O_APPEND) != 0) return true;
    struct stat info {};
    const off_t at = lseek(STDOUT_FILENO, 0, SEEK_CUR);
    return at >= 0 && fstat(STDOUT_FILENO, &info) == 0 && at >= info.st_size;
}
