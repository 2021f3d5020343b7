#include "platform/posix/output_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/posix/input_file.h"
#include "platform/posix/results.h"

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

bool ReadLink(int folder, const std::string& name, std::string* target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target->assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// What the kernel looks at for links it follows itself (protected
// symlinks), for the policy to apply to links followed by hand: false, with
// errno, when the folder cannot be asked.
bool FactsOfLink(int folderDescriptor, const struct stat& linkInfo, PlatformLinkFacts* facts) {
    struct stat folder;
    if (fstat(folderDescriptor, &folder) != 0) return false;
    facts->sharedFolder = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    facts->ours = linkInfo.st_uid == geteuid();
    facts->foldersOwner = linkInfo.st_uid == folder.st_uid;
    return true;
}

PlatformTargetKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return PlatformTargetKind::File;
    return S_ISDIR(mode) ? PlatformTargetKind::Folder : PlatformTargetKind::Device;
}

// The folder a name lies in, opened once: the look-up, the temporary file
// and the rename all happen in that very folder, whatever its path comes to
// name meanwhile. Read access where the folder gives it, for its flags and
// for syncing it.
int OpenFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0 || errno != EACCES) return descriptor;
    return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Always false: the look-up ends there.
bool Refuse(PlatformTarget* target, int error) {
    target->kind = PlatformTargetKind::Unknown;
    target->error = error;
    return false;
}

// One step of the look-up: false when it has ended, with the target's kind
// set; true when `current` became the link's target, to be looked up next.
bool LookUp(PlatformTarget* target, std::string* current, int hop, PlatformLinkRule mayFollow) {
    target->path = *current;
    target->stream = OwnStreamNamed(*current);
    if (target->stream >= 0) {
        target->kind = PlatformTargetKind::OwnStream;
        return false;
    }
    if (target->folder >= 0) close(target->folder);
    target->folder = OpenFolderOf(*current);
    target->name = LastComponent(*current);
    const bool missing = errno == ENOENT;
    const bool plainName = target->name != "" && target->name != "." && target->name != "..";
    struct stat& info = target->seen;
    const bool found = target->folder >= 0 &&
                       (plainName ? fstatat(target->folder, target->name.c_str(), &info,
                                            AT_SYMLINK_NOFOLLOW)
                                  : lstat(current->c_str(), &info)) == 0;
    if (!found) {
        const bool nothing = target->folder >= 0 ? errno == ENOENT : missing;
        if (!nothing || !plainName) return Refuse(target, errno);
        target->error = ENOENT;
        target->kind = hop == 0 ? PlatformTargetKind::Missing : PlatformTargetKind::DanglingLink;
        return false;
    }
    if (!S_ISLNK(info.st_mode)) {
        target->kind = KindOfMode(info.st_mode);
        return false;
    }
    PlatformLinkFacts link{};
    if (!FactsOfLink(target->folder, info, &link)) return Refuse(target, errno);
    if (!mayFollow(link)) return Refuse(target, EACCES);
    std::string next;
    if (!ReadLink(target->folder, target->name, &next)) return Refuse(target, errno);
    *current = next.empty() || next[0] == '/' ? next : FolderOf(*current) + "/" + next;
    return true;
}

}  // namespace

// Each link is followed by hand, so that a link that leads nowhere still
// names the file to create, and a link to a stream is seen as one.
void ExamineOutputPath(const char* path, PlatformLinkRule mayFollow, PlatformTarget* target) {
    std::string current = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        if (!LookUp(target, &current, hop, mayFollow)) return;
    }
    Refuse(target, ELOOP);
}

PlatformTarget::~PlatformTarget() {
    if (folder >= 0) close(folder);
}

bool SameObject(int descriptor, const struct stat& seen) {
    struct stat now;
    return fstat(descriptor, &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino;
}

bool IsSeenObject(int descriptor, const PlatformTarget& target) {
    struct stat now;
    return fstat(descriptor, &now) == 0 && now.st_dev == target.seen.st_dev &&
           now.st_ino == target.seen.st_ino &&
           (now.st_mode & S_IFMT) == (target.seen.st_mode & S_IFMT);
}

PlatformResult PlatformExamineTarget(const char* path, PlatformLinkRule mayFollow,
                                     PlatformTarget** target) {
    *target = new (std::nothrow) PlatformTarget;
    if (*target == nullptr) return FailedWith(ENOMEM);
    ExamineOutputPath(path, mayFollow, *target);
    return Succeeded();
}

PlatformTargetKind PlatformKindOfTarget(const PlatformTarget* target) { return target->kind; }

unsigned long PlatformTargetError(const PlatformTarget* target) {
    return static_cast<unsigned long>(target->error);
}

unsigned long PlatformNoEntryError() { return ENOENT; }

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
        struct stat output;
        facts.standardOutputUnknown = fstat(STDOUT_FILENO, &output) != 0 && errno != EBADF;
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
