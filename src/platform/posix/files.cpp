// Directory look-ups and input files on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/posix/held_descriptors.h"
#include "platform/posix/output_target.h"

struct PlatformInputFile {
    int descriptor;
    bool owned;  // closed on release; standard input stays the process's
};

namespace {

// A link that leads nowhere is still an entry, of no size.
bool EntryOf(const char* path, PlatformEntry* entry) {
    struct stat info;
    if (stat(path, &info) != 0 && lstat(path, &info) != 0) return false;
    const bool isDirectory = S_ISDIR(info.st_mode);
    const bool sized = S_ISREG(info.st_mode);
    *entry = {true, isDirectory, sized ? static_cast<std::uint64_t>(info.st_size) : 0};
    return true;
}

PlatformEntry FirstMatch(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string pattern = LastComponent(path);
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return {false, false, 0};
    PlatformEntry entry{false, false, 0};
    while (dirent* item = readdir(directory)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        if (fnmatch(pattern.c_str(), item->d_name, 0) == 0 &&
            EntryOf((folder + "/" + item->d_name).c_str(), &entry)) {
            break;
        }
    }
    closedir(directory);
    return entry;
}

bool SameEntry(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

// The exact name first: a real file called "shot?.png" is that file, not
// the first entry the pattern matches.
PlatformEntry PlatformFindEntry(const char* path) {
    PlatformEntry entry{false, false, 0};
    if (path == nullptr || path[0] == '\0') return entry;
    if (EntryOf(path, &entry)) return entry;
    if (errno != ENOENT || LastComponent(path).find_first_of("*?") == std::string::npos) {
        return entry;
    }
    return FirstMatch(path);
}

// Opened without waiting: a FIFO that nobody writes to would hold the open
// for ever. Reads wait as usual.
PlatformInputFile* PlatformOpenInput(const char* path) {
    // A standard descriptor closed at start is closed by any of its names:
    // what holds its place is no input.
    const int stream = OwnStreamNamed(path);
    if (stream >= 0 && WasClosedAtStart(stream)) {
        errno = EBADF;
        return nullptr;
    }
    const int descriptor = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return nullptr;
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const int savedErrno = errno;
        close(descriptor);
        errno = savedErrno;
        return nullptr;
    }
    auto* file = new (std::nothrow) PlatformInputFile{descriptor, true};
    if (file == nullptr) {
        close(descriptor);
        errno = ENOMEM;
    }
    return file;
}

PlatformInputFile* PlatformOpenStandardInput() {
    // One held on the null device is closed as far as the user knows.
    if (WasClosedAtStart(STDIN_FILENO)) {
        errno = EBADF;
        return nullptr;
    }
    if (fcntl(STDIN_FILENO, F_GETFL) == -1) return nullptr;
    auto* file = new (std::nothrow) PlatformInputFile{STDIN_FILENO, false};
    if (file == nullptr) errno = ENOMEM;
    return file;
}

bool PlatformInputIsTerminal(PlatformInputFile* file) { return isatty(file->descriptor) == 1; }

std::int64_t PlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count) {
    for (;;) {
        const ssize_t got = read(file->descriptor, bytes, count);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool PlatformStampInput(PlatformInputFile* file, PlatformFileStamp* stamp) {
    struct stat info;
    if (fstat(file->descriptor, &info) != 0) return false;
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    *stamp = {static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim),
              nanoseconds(info.st_ctim),
              S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)};
    return true;
}

std::uint64_t PlatformInputPosition(PlatformInputFile* file) {
    const off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

void PlatformCloseInput(PlatformInputFile* file) {
    if (file->owned) close(file->descriptor);
    delete file;
}

bool PlatformIsStandardOutput(const char* path) {
    struct stat file, output;
    return fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode) && stat(path, &file) == 0 &&
           SameEntry(file, output);
}

bool PlatformSameFile(const char* first, const char* second) {
    struct stat one, other;
    return stat(first, &one) == 0 && stat(second, &other) == 0 && SameEntry(one, other);
}
