// Input files on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/platform.h"
#include "platform/posix/held_descriptors.h"
#include "platform/posix/input_file.h"
#include "platform/posix/output_target.h"
#include "platform/posix/path_parts.h"
#include "platform/posix/results.h"

namespace {

// The input was opened without waiting; its reads must wait again. On a
// regular file or a folder the flag changes nothing, so it is left.
bool ReadsWait(int descriptor, const struct stat& opened) {
    if (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) return true;
    const int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace

// Opened without waiting: a FIFO that nobody writes to would hold the open
// for ever. Reads wait as usual.
PlatformResult PlatformOpenInput(const char* path, PlatformInputFile** file) {
    // A standard descriptor closed at start is closed by any of its names:
    // what holds its place is no input.
    const int stream = OwnStreamNamed(path);
    if (stream >= 0 && WasClosedAtStart(stream)) return FailedWith(EBADF);
    const int descriptor = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return FailedWith(errno);
    struct stat opened;
    if (fstat(descriptor, &opened) != 0 || !ReadsWait(descriptor, opened)) {
        const PlatformResult failed = FailedWith(errno);
        close(descriptor);
        return failed;
    }
    *file = new (std::nothrow) PlatformInputFile{descriptor, true, opened, false};
    if (*file != nullptr) return {true, 0};
    close(descriptor);
    return FailedWith(ENOMEM);
}

PlatformResult PlatformOpenStandardInput(PlatformInputFile** file) {
    // One held on the null device is closed as far as the user knows.
    if (WasClosedAtStart(STDIN_FILENO)) return FailedWith(EBADF);
    struct stat opened;
    if (fstat(STDIN_FILENO, &opened) != 0) return FailedWith(errno);
    *file = new (std::nothrow) PlatformInputFile{STDIN_FILENO, false, opened, false};
    return *file != nullptr ? PlatformResult{true, 0} : FailedWith(ENOMEM);
}

// Only a character device can be a terminal: the question costs a call.
bool PlatformInputIsTerminal(PlatformInputFile* file) {
    return S_ISCHR(file->opened.st_mode) && isatty(file->descriptor) == 1;
}

PlatformResult PlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count,
                                 std::size_t* got) {
    *got = 0;
    for (;;) {
        const ssize_t done = read(file->descriptor, bytes, count);
        if (done >= 0) {
            *got = static_cast<std::size_t>(done);
            return {true, 0};
        }
        if (errno != EINTR) return FailedWith(errno);
    }
}

PlatformResult PlatformStampInput(PlatformInputFile* file, PlatformFileStamp* stamp) {
    struct stat info = file->opened;
    const bool fresh = !file->openedStampTaken;
    file->openedStampTaken = true;
    if (!fresh && fstat(file->descriptor, &info) != 0) return FailedWith(errno);
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    *stamp = {static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
              nanoseconds(info.st_ctim),
              S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode), S_ISDIR(info.st_mode)};
    return {true, 0};
}

std::uint64_t PlatformInputPosition(PlatformInputFile* file) {
    // A file this process opened is read from its start.
    if (file->owned) return 0;
    const off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

void PlatformCloseInput(PlatformInputFile* file) {
    if (file->owned) close(file->descriptor);
    delete file;
}

bool PlatformInputIsStandardOutput(PlatformInputFile* input) {
    return S_ISREG(input->opened.st_mode) && SameObject(STDOUT_FILENO, input->opened);
}

bool PlatformStandardOutputOverwrites(const char* path) {
    struct stat output {}, file {};
    if (fstat(STDOUT_FILENO, &output) != 0 || !S_ISREG(output.st_mode)) return false;
    const int looked = path == nullptr ? fstat(STDIN_FILENO, &file) : stat(path, &file);
    if (looked != 0 || output.st_dev != file.st_dev || output.st_ino != file.st_ino) return false;
    return !PlatformStandardOutputAppends();
}
