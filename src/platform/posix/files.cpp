// Directory look-ups and input files on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/held_descriptors.h"
#include "platform/posix/output_target.h"
#include "platform/posix/results.h"

struct PlatformInputFile {
    int descriptor;
    bool owned;  // closed on release; standard input stays the process's
    // What the open descriptor was when it was opened: its kind and identity
    // never change, and its first stamp is taken from it.
    struct stat opened;
    bool openedStampTaken;
};

namespace {

// The input was opened without waiting; its reads must wait again. On a
// regular file or a folder the flag changes nothing, so it is left.
bool ReadsWait(int descriptor, const struct stat& opened) {
    if (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) return true;
    const int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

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

bool PlatformSameFile(const char* first, const char* second) {
    struct stat one, other;
    return stat(first, &one) == 0 && stat(second, &other) == 0 && SameEntry(one, other);
}

namespace {

bool InGroup(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// A sticky folder lets only the file's owner, the folder's owner or the
// superuser remove or replace an entry.
bool MayReplaceEntry(const PlatformTarget& target) {
    struct stat folder;
    if (target.folder < 0 || fstat(target.folder, &folder) != 0) return false;
    const uid_t self = geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || self == 0 || target.seen.st_uid == self ||
           folder.st_uid == self;
}

bool SameObject(int descriptor, const struct stat& seen) {
    struct stat now;
    return fstat(descriptor, &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino;
}

// The object the target names: a file as looked up, an own stream as held.
bool TargetObject(const PlatformTarget& target, struct stat* object) {
    if (target.kind == PlatformTargetKind::OwnStream) return fstat(target.stream, object) == 0;
    *object = target.seen;
    return target.kind == PlatformTargetKind::File || target.kind == PlatformTargetKind::Device;
}

}  // namespace

PlatformFileFacts PlatformFactsOfTarget(const PlatformTarget* target, PlatformInputFile* input) {
    PlatformFileFacts facts{true, true, true, false, false, false};
    struct stat object;
    if (!TargetObject(*target, &object)) return facts;
    if (target->kind == PlatformTargetKind::File) {
        const uid_t self = geteuid();
        facts.ownersKept = self == 0 || (object.st_uid == self && InGroup(object.st_gid));
        facts.singleLink = object.st_nlink <= 1;
        facts.renamable = MayReplaceEntry(*target);
        facts.standardOutput = SameObject(STDOUT_FILENO, object);
    }
    facts.input = input != nullptr && SameObject(input->descriptor, object);
    if (target->kind == PlatformTargetKind::OwnStream) {
        // A descriptor open for reading only is no output at all (the input's
        // own among them): writing it fails as it is.
        const int flags = fcntl(target->stream, F_GETFL);
        const bool writes = flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
        facts.input = facts.input && writes;
        facts.appends = writes && (flags & O_APPEND) != 0;
    }
    return facts;
}

bool PlatformInputIsStandardOutput(PlatformInputFile* input) {
    return S_ISREG(input->opened.st_mode) && SameObject(STDOUT_FILENO, input->opened);
}
