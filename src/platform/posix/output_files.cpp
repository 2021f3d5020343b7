// Output files on POSIX: the steps the output policy chooses, carried out.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/posix/file_metadata.h"
#include "platform/posix/held_descriptors.h"
#include "platform/posix/output_target.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/temp_file_guard.h"
#include "platform/posix/write_back.h"

struct PlatformOutputFile {
    int descriptor = -1;
    bool ownStream = false;  // this process's own descriptor: never closed here
    bool inPlace = false;
    int folder = -1;         // a temporary file's folder: its target's, borrowed
    bool temporary = false;  // a guarded temporary file not yet placed
    off_t written = 0;
    int error = 0;           // the first failure's errno
    WriteBack writeBack;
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

PlatformOutputFile* NewFile(int descriptor) {
    auto* file = new (std::nothrow) PlatformOutputFile;
    if (file == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    file->descriptor = descriptor;
    return file;
}

// An append-only or immutable folder takes new files but never lets them go
// again: a temporary file there would stay for good. Asked of the open folder
// itself, which may be one we can only search, not read.
bool KeepsEveryEntry(int folder) {
    struct statx info;
    if (statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &info) != 0) return false;
    const std::uint64_t keeping = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    return (info.stx_attributes & info.stx_attributes_mask & keeping) != 0;
}

// A file that replaces another starts readable by its owner only, until
// the old file's permissions are copied; a new file starts as the umask and
// the folder's default ACL make any new file.
int CreateTemporaryIn(int folder, bool replacing) {
    const mode_t mode = replacing ? 0600 : 0666;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const int descriptor = CreateGuardedFile(folder, TemporaryName().c_str(),
                                                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

PlatformCreated WhyNot(int error) {
    return error == EACCES || error == EPERM ? PlatformCreated::NoPermission
                                             : PlatformCreated::Failed;
}

void Fail(PlatformOutputFile* file) {
    if (file->error == 0) file->error = errno != 0 ? errno : EIO;
}

bool Checked(PlatformOutputFile* file, bool ok) {
    if (!ok) Fail(file);
    return ok;
}

void CloseDescriptor(PlatformOutputFile* file) {
    if (file->descriptor >= 0 && !file->ownStream) {
        if (SystemClose(file->descriptor) != 0) Fail(file);
    }
    file->descriptor = -1;
}

// Opens the object the look-up saw and nothing else: no link is followed
// that the look-up did not follow, and an entry swapped meanwhile is refused.
int OpenSeen(const PlatformTarget& target) {
    const int descriptor = SystemOpenAt(target.folder, target.name.c_str(),
                                        O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0);
    if (descriptor < 0 || IsSeenObject(descriptor, target)) return descriptor;
    SystemClose(descriptor);
    errno = EAGAIN;
    return -1;
}

// Blocks for the whole page beyond the old file's end, its size unchanged,
// so that a full disk shows before a byte of the old file changes. A file
// system without the call is written without it.
bool Reserve(int descriptor, std::uint64_t size) {
    if (size == 0) return true;
    // A file size limit would stop the write part way, the old file cut.
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    if (fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
    return errno == EOPNOTSUPP || errno == ENOSYS;
}

}  // namespace

PlatformTarget* PlatformExamineTarget(const char* path) {
    auto* target = new (std::nothrow) PlatformTarget;
    if (target == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    if (path == nullptr || path[0] == '\0') {
        target->error = ENOENT;
        return target;
    }
    ExamineOutputPath(path, target);
    return target;
}

PlatformTargetKind PlatformKindOfTarget(const PlatformTarget* target) { return target->kind; }

unsigned long PlatformTargetError(const PlatformTarget* target) {
    return static_cast<unsigned long>(target->error);
}

void PlatformReleaseTarget(PlatformTarget* target) { delete target; }

bool PlatformKeepsDanglingLinks() { return true; }

// Asked as the kernel would ask an open for writing, with the process's own
// rights: a rename over the file would not ask at all.
unsigned long PlatformWriteRefusal(const PlatformTarget* target) {
    if (target->kind != PlatformTargetKind::File || target->folder < 0) return 0;
    const int access = faccessat(target->folder, target->name.c_str(), W_OK,
                                 AT_EACCESS | AT_SYMLINK_NOFOLLOW);
    return access == 0 ? 0 : static_cast<unsigned long>(errno);
}

PlatformOutputFile* PlatformCreateTemporary(PlatformTarget* target, bool replacing,
                                            PlatformCreated* outcome) {
    *outcome = PlatformCreated::Failed;
    const int folder = target->folder;
    if (folder < 0) {
        errno = target->error;
        return nullptr;
    }
    if (KeepsEveryEntry(folder)) {
        errno = EPERM;
        *outcome = PlatformCreated::NoPermission;
        return nullptr;
    }
    const int descriptor = CreateTemporaryIn(folder, replacing);
    PlatformOutputFile* file = descriptor >= 0 ? NewFile(descriptor) : nullptr;
    if (file == nullptr) {
        const int error = errno;
        if (descriptor >= 0) {
            SystemClose(descriptor);
            RemoveGuardedFile();
        }
        errno = error;
        *outcome = WhyNot(error);
        return nullptr;
    }
    file->folder = folder;
    file->temporary = true;
    *outcome = PlatformCreated::Made;
    return file;
}

void PlatformCopyMetadata(PlatformOutputFile* file, PlatformTarget* target) {
    CopyFileMetadata(file->descriptor, target->folder, target->name, target->seen);
}

PlatformOutputFile* PlatformOpenInPlace(PlatformTarget* target, std::uint64_t size) {
    const int descriptor = OpenSeen(*target);
    if (descriptor < 0) return nullptr;
    PlatformOutputFile* file = Reserve(descriptor, size) ? NewFile(descriptor) : nullptr;
    if (file == nullptr) {
        const int error = errno;
        SystemClose(descriptor);
        errno = error;
        return nullptr;
    }
    file->inPlace = true;
    return file;
}

// Whatever this process wrote to a stream of its own before must come first.
PlatformOutputFile* PlatformOpenDirect(PlatformTarget* target) {
    if (target->kind != PlatformTargetKind::OwnStream) {
        const int descriptor = OpenSeen(*target);
        PlatformOutputFile* file = descriptor >= 0 ? NewFile(descriptor) : nullptr;
        if (file == nullptr && descriptor >= 0) SystemClose(descriptor);
        return file;
    }
    // One held on the null device is closed as far as the user knows.
    const int flags = WasClosedAtStart(target->stream) ? -1 : fcntl(target->stream, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return nullptr;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    PlatformOutputFile* file = NewFile(target->stream);
    if (file != nullptr) file->ownStream = true;
    return file;
}

bool PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count) {
    if (file->error != 0) return false;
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
    KeepWritingBack(&file->writeBack, file->descriptor, file->written);
    return true;
}

void PlatformStartWriteBack(PlatformOutputFile* file) { file->writeBack.on = true; }

bool PlatformCompleteOutput(PlatformOutputFile* file, bool durable) {
    if (file->error == 0 && file->inPlace) {
        Checked(file, ftruncate(file->descriptor, file->written) == 0);
    }
    if (file->error == 0 && durable) Checked(file, SystemSync(file->descriptor) == 0);
    CloseDescriptor(file);
    errno = file->error;
    return file->error == 0;
}

PlatformPlaced PlatformPlaceTemporary(PlatformOutputFile* file, PlatformTarget* target,
                                      bool replace, bool durable) {
    if (!RenameGuardedFile(target->name.c_str(), replace)) {
        return errno == EEXIST ? PlatformPlaced::Exists : PlatformPlaced::Failed;
    }
    file->temporary = false;
    // The rename itself must survive a crash, or the old file is lost
    // with the new name.
    if (durable && SystemSync(file->folder) != 0 && errno != EBADF && errno != EINVAL) {
        return PlatformPlaced::Failed;
    }
    return PlatformPlaced::Placed;
}

void PlatformReleaseOutput(PlatformOutputFile* file) {
    const int error = errno;
    CloseDescriptor(file);
    if (file->temporary) RemoveGuardedFile();
    delete file;
    errno = error;
}
