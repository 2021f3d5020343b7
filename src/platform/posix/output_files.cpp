// Output files on POSIX: the steps the output policy chooses, carried out.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/posix/file_metadata.h"
#include "platform/posix/held_descriptors.h"
#include "platform/posix/output_target.h"
#include "platform/posix/results.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/temp_file_guard.h"
#include "platform/posix/write_back.h"

struct PlatformOutputFile {
    int descriptor = -1;
    bool ownStream = false;  // this process's own descriptor: never closed here
    bool inPlace = false;
    int folder = -1;         // a temporary file's folder: its target's, borrowed
    bool temporary = false;  // a guarded temporary file not yet placed
    // A temporary file's second descriptor, kept once the writing one is
    // closed (its failure reported): for its metadata and for syncing its
    // file system after the rename.
    int kept = -1;
    off_t written = 0;
    int error = 0;           // the first failure's errno
    WriteBack writeBack;
};

namespace {

// Takes over `descriptor`: closed again when there is no memory.
PlatformResult NewFile(int descriptor, PlatformOutputFile** file) {
    *file = new (std::nothrow) PlatformOutputFile;
    if (*file == nullptr) {
        SystemClose(descriptor);
        return FailedWith(ENOMEM);
    }
    (*file)->descriptor = descriptor;
    return Succeeded();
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

int CreateTemporaryIn(int folder, const char* name, PlatformFirstAccess access) {
    const mode_t mode = access == PlatformFirstAccess::OwnerOnly ? 0600 : 0666;
    return CreateGuardedFile(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

PlatformCreated WhyNot(int error) {
    if (error == EEXIST) return PlatformCreated::Exists;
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

// Syncs the folder's new entry; a folder opened for search only takes no
// fsync, and then the whole file system is synced through the file.
int SyncFolder(const PlatformOutputFile& file) {
    if (SystemSync(file.folder) == 0) return 0;
    if (errno != EBADF && errno != EINVAL) return errno;
    if (file.kept < 0) return EBADF;
    return syncfs(file.kept) == 0 ? 0 : errno;
}

}  // namespace

// The copy sets the mode and the ACL whole.
bool PlatformCopyGivesAccess() { return true; }

PlatformResult PlatformCreateTemporary(PlatformTarget* target, const char* name,
                                       PlatformFirstAccess access, PlatformCreated* outcome,
                                       PlatformOutputFile** file) {
    *outcome = PlatformCreated::Failed;
    const int folder = target->folder;
    if (folder < 0) return FailedWith(target->error);
    if (KeepsEveryEntry(folder)) {
        *outcome = PlatformCreated::NoPermission;
        return FailedWith(EPERM);
    }
    const int descriptor = CreateTemporaryIn(folder, name, access);
    if (descriptor < 0) {
        const int error = errno;
        *outcome = WhyNot(error);
        return FailedWith(error);
    }
    const PlatformResult made = NewFile(descriptor, file);
    if (!made.ok) {
        RemoveGuardedFile();
        return made;
    }
    (*file)->folder = folder;
    (*file)->temporary = true;
    *outcome = PlatformCreated::Made;
    return made;
}

namespace {

// Whether the entry a replacement would rename over is still the file the
// look-up saw; Gone when there is none.
PlatformPlaced EntryAtTarget(const PlatformTarget& target, int* error) {
    struct stat now {};
    if (fstatat(target.folder, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = errno;
        return errno == ENOENT ? PlatformPlaced::Gone : PlatformPlaced::Failed;
    }
    const bool seen = now.st_dev == target.seen.st_dev && now.st_ino == target.seen.st_ino &&
                      (now.st_mode & S_IFMT) == (target.seen.st_mode & S_IFMT);
    *error = seen ? 0 : EEXIST;
    return seen ? PlatformPlaced::Placed : PlatformPlaced::Swapped;
}

}  // namespace

// Nothing is taken from an entry that came in the file's place: the
// placement refuses to replace it.
PlatformResult PlatformCopyMetadata(PlatformOutputFile* file, PlatformTarget* target) {
    int swapError = 0;
    if (EntryAtTarget(*target, &swapError) == PlatformPlaced::Swapped) return Succeeded();
    const int descriptor = file->descriptor >= 0 ? file->descriptor : file->kept;
    const int error = CopyFileMetadata(descriptor, target->folder, target->name);
    return error == 0 ? Succeeded() : FailedWith(error);
}

// Two runs writing one file in place at once would leave neither page: the
// file's lock is held until it is closed, and a run that finds it held
// refuses. A file system that keeps no locks (some network and FUSE ones)
// is written without one.
PlatformResult PlatformOpenInPlace(PlatformTarget* target, PlatformOutputFile** file) {
    const int descriptor = OpenSeen(*target);
    if (descriptor < 0) return FailedWith(errno);
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        SystemClose(descriptor);
        return FailedWith(EWOULDBLOCK);
    }
    const PlatformResult made = NewFile(descriptor, file);
    if (made.ok) (*file)->inPlace = true;
    return made;
}

// Blocks for the whole page beyond the old file's end, its size unchanged.
PlatformResult PlatformReserve(PlatformOutputFile* file, std::uint64_t size, bool* supported) {
    *supported = true;
    if (size == 0) return Succeeded();
    // A file size limit would stop the write part way, the old file cut.
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        return FailedWith(EFBIG);
    }
    if (fallocate(file->descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
        return Succeeded();
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) return FailedWith(errno);
    *supported = false;
    return Succeeded();
}

// The blocks the page needs beyond those the file holds, against those free
// to this process.
PlatformResult PlatformCheckRoom(PlatformOutputFile* file, std::uint64_t size) {
    struct stat info;
    struct statvfs disk;
    if (fstat(file->descriptor, &info) != 0 || fstatvfs(file->descriptor, &disk) != 0) {
        return FailedWith(errno);
    }
    const std::uint64_t held = static_cast<std::uint64_t>(info.st_blocks) * 512;
    const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    // Room for the file system's own blocks (indirect blocks, a journal)
    // beside the page's: one in 64 more, and one block.
    const std::uint64_t needed = size > held ? size - held + (size - held) / 64 + disk.f_frsize : 0;
    return needed <= free ? Succeeded() : FailedWith(ENOSPC);
}

// Whatever this process wrote to a stream of its own before must come first.
PlatformResult PlatformOpenDirect(PlatformTarget* target, PlatformOutputFile** file) {
    if (target->kind != PlatformTargetKind::OwnStream) {
        const int descriptor = OpenSeen(*target);
        return descriptor >= 0 ? NewFile(descriptor, file) : FailedWith(errno);
    }
    // One held on the null device is closed as far as the user knows.
    const int flags = WasClosedAtStart(target->stream) ? -1 : fcntl(target->stream, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) return FailedWith(EBADF);
    std::fflush(stdout);
    std::fflush(stderr);
    // Never closed here, not even when there is no memory for it.
    *file = new (std::nothrow) PlatformOutputFile;
    if (*file == nullptr) return FailedWith(ENOMEM);
    (*file)->descriptor = target->stream;
    (*file)->ownStream = true;
    return Succeeded();
}

PlatformResult PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count) {
    if (file->error != 0) return FailedWith(file->error);
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = SystemWrite(file->descriptor, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            Fail(file);
            return FailedWith(file->error);
        }
        next += written;
        count -= static_cast<std::size_t>(written);
        file->written += written;
    }
    KeepWritingBack(&file->writeBack, file->descriptor, file->written);
    return Succeeded();
}

void PlatformStartWriteBack(PlatformOutputFile* file) { file->writeBack.on = true; }

PlatformResult PlatformCompleteOutput(PlatformOutputFile* file, bool durable) {
    // FAT through FUSE refuses to "cut" a file to the length it has (or
    // more), while it cuts one shorter: a page no shorter than the old file
    // has its length already.
    struct stat info;
    const bool cut = fstat(file->descriptor, &info) == 0 && info.st_size == file->written;
    if (file->error == 0 && file->inPlace && !cut) {
        Checked(file, ftruncate(file->descriptor, file->written) == 0);
    }
    if (file->error == 0 && durable) Checked(file, SystemSync(file->descriptor) == 0);
    if (file->error == 0 && file->temporary) file->kept = fcntl(file->descriptor, F_DUPFD_CLOEXEC, 0);
    CloseDescriptor(file);
    return file->error == 0 ? Succeeded() : FailedWith(file->error);
}

// The rename itself must survive a crash, or the old file is lost with the
// new name: once done, a failed sync is all that can still go wrong.
PlatformPlacement PlatformPlaceTemporary(PlatformOutputFile* file, PlatformTarget* target,
                                         bool replace, bool durable) {
    int error = 0;
    const PlatformPlaced entry = replace ? EntryAtTarget(*target, &error) : PlatformPlaced::Placed;
    if (entry != PlatformPlaced::Placed) return {entry, static_cast<unsigned long>(error), 0};
    if (!RenameGuardedFile(target->name.c_str(), replace)) {
        error = errno;
        return {error == EEXIST ? PlatformPlaced::Exists : PlatformPlaced::Failed,
                static_cast<unsigned long>(error), 0};
    }
    file->temporary = false;
    const int syncError = durable ? SyncFolder(*file) : 0;
    return {PlatformPlaced::Placed, 0, static_cast<unsigned long>(syncError)};
}

void PlatformReleaseOutput(PlatformOutputFile* file) {
    CloseDescriptor(file);
    if (file->kept >= 0) close(file->kept);
    if (file->temporary) RemoveGuardedFile();
    delete file;
}

bool PlatformErrorIsBusy(unsigned long error) { return error == EWOULDBLOCK; }
