// Output files on POSIX, all or nothing: a page replaces its target only
// once it is complete (see platform.h for each kind of target).
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/posix/output_target.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/temp_file_guard.h"

#ifndef O_PATH
#define O_PATH O_RDONLY
#endif

enum class OutputMode { Replace, Stream, Direct, InPlace };

struct PlatformOutputFile {
    OutputMode mode;
    int descriptor = -1;
    int folder = -1;          // Replace: the target's folder
    std::string targetName;   // Replace: the target's name in that folder
    off_t written = 0;
    bool failed = false;
    int error = 0;            // the first failure's errno
};

namespace {

constexpr int kTemporaryAttempts = 100;

// ".pxs" and six letters or digits: short, of fixed length whatever the
// target's name, and hidden from a plain listing.
std::string TemporaryName() {
    static unsigned long long state = 0;
    if (state == 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        state = ((static_cast<unsigned long long>(now.tv_nsec) << 20) ^
                 static_cast<unsigned long long>(now.tv_sec) ^
                 (static_cast<unsigned long long>(getpid()) << 40)) | 1;
    }
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".pxs";
    for (int i = 0; i < 6; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        name += kLetters[state % (sizeof kLetters - 1)];
    }
    return name;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Owner and group as the replaced file had them where this process may set
// them; set-user-ID and set-group-ID only on a file whose owner and group
// both stayed, so they never come to mean another user.
bool TakeOverOwnership(int descriptor, const struct stat* old) {
    if (old == nullptr) return fchmod(descriptor, NewFileMode()) == 0;
    struct stat mine;
    if (fstat(descriptor, &mine) != 0) return false;
    if (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) {
        if (fchown(descriptor, old->st_uid, old->st_gid) != 0) {
            if (fchown(descriptor, static_cast<uid_t>(-1), old->st_gid) != 0) {
                // Neither could be kept: the checks below see it.
            }
        }
        if (fstat(descriptor, &mine) != 0) return false;
    }
    mode_t mode = old->st_mode & 07777;
    if (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) {
        mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    }
    return fchmod(descriptor, mode) == 0;
}

int CreateTemporary(int folder) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const int descriptor = CreateGuardedFile(folder, TemporaryName().c_str(),
                                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

PlatformOutputFile* OpenReplacement(const std::string& path) {
    const int folder = open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return nullptr;
    const std::string name = LastComponent(path);
    struct stat old;
    const bool exists = fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const int descriptor = CreateTemporary(folder);
    if (descriptor >= 0 && TakeOverOwnership(descriptor, exists ? &old : nullptr)) {
        auto* file = new (std::nothrow) PlatformOutputFile{OutputMode::Replace, descriptor, folder, name};
        if (file != nullptr) return file;
        errno = ENOMEM;
    }
    const int savedErrno = errno;
    if (descriptor >= 0) {
        SystemClose(descriptor);
        RemoveGuardedFile();
    }
    close(folder);
    errno = savedErrno;
    return nullptr;
}

// A folder that takes no new file may still hold a file that can be
// written: then the page is written over it, in place.
PlatformOutputFile* OpenInPlace(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    const int descriptor = SystemOpenAt(AT_FDCWD, path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (descriptor < 0) return nullptr;
    return new (std::nothrow) PlatformOutputFile{OutputMode::InPlace, descriptor, -1, {}};
}

PlatformOutputFile* OpenFile(const std::string& path) {
    PlatformOutputFile* file = OpenReplacement(path);
    if (file != nullptr || (errno != EACCES && errno != EPERM)) return file;
    const int savedErrno = errno;
    file = OpenInPlace(path);
    if (file == nullptr) errno = savedErrno;
    return file;
}

// Whatever this process wrote to the stream before must come first.
PlatformOutputFile* OpenStream(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1) return nullptr;
    if ((flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return nullptr;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return new (std::nothrow) PlatformOutputFile{OutputMode::Stream, descriptor, -1, {}};
}

PlatformOutputFile* OpenOther(const std::string& path) {
    const int descriptor = SystemOpenAt(AT_FDCWD, path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (descriptor < 0) return nullptr;
    return new (std::nothrow) PlatformOutputFile{OutputMode::Direct, descriptor, -1, {}};
}

void Fail(PlatformOutputFile* file) {
    if (!file->failed) file->error = errno;
    file->failed = true;
}

bool Succeeded(PlatformOutputFile* file, bool ok) {
    if (!ok) Fail(file);
    return ok;
}

bool CloseOwnDescriptor(PlatformOutputFile* file) {
    if (file->mode == OutputMode::Stream) return true;
    return SystemClose(file->descriptor) == 0;
}

}  // namespace

PlatformOutputFile* PlatformOpenOutput(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    const OutputTarget target = ResolveOutputTarget(path);
    switch (target.kind) {
        case OutputKind::Stream: return OpenStream(target.stream);
        case OutputKind::File: return OpenFile(target.path);
        case OutputKind::Other: return OpenOther(target.path);
        case OutputKind::Refused: break;
    }
    return nullptr;
}

bool PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count) {
    if (file->failed) return false;
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = SystemWrite(file->descriptor, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            Fail(file);
            return false;
        }
        next += written;
        count -= static_cast<std::size_t>(written);
        file->written += written;
    }
    return true;
}

bool PlatformFinishOutput(PlatformOutputFile* file) {
    bool ok = !file->failed;
    if (ok && file->mode == OutputMode::InPlace) {
        ok = Succeeded(file, ftruncate(file->descriptor, file->written) == 0);
    }
    ok = Succeeded(file, CloseOwnDescriptor(file)) && ok;
    if (file->mode == OutputMode::Replace) {
        ok = ok ? Succeeded(file, RenameGuardedFile(file->targetName.c_str()))
                : (RemoveGuardedFile(), false);
        close(file->folder);
    }
    const int error = file->error;
    delete file;
    if (!ok) errno = error;
    return ok;
}

void PlatformAbandonOutput(PlatformOutputFile* file) {
    CloseOwnDescriptor(file);
    if (file->mode == OutputMode::Replace) {
        RemoveGuardedFile();
        close(file->folder);
    }
    delete file;
}
