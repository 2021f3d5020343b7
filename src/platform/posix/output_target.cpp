#include "platform/posix/output_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

// The number after `prefix`, or -1 when `path` is not prefix + digits.
int NumberAfter(const std::string& path, const std::string& prefix) {
    if (path.compare(0, prefix.size(), prefix) != 0) return -1;
    const std::string digits = path.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::atoi(digits.c_str());
}

std::string RealPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// The folder of this process's descriptors by any spelling ("/dev/fd/.",
// "/proc/self//fd", "." inside it): the kernel resolves its magic links to
// the files behind them, which a lookup by name would then replace.
bool IsOwnDescriptorFolder(const std::string& folder) {
    const std::string real = RealPath(folder);
    if (real.empty()) return false;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        if (real == RealPath(own)) return true;
    }
    return false;
}

// The names under which a process reaches its own open descriptors. Opening
// one anew would truncate the file behind it, or replace it by rename, where
// the descriptor may be appending to it.
int StreamDescriptorOf(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        const int number = NumberAfter(path, prefix);
        if (number >= 0) return number;
    }
    // The process's own number only where a name could hold it.
    if (path.rfind("/proc/", 0) == 0) {
        const int number = NumberAfter(path, "/proc/" + std::to_string(getpid()) + "/fd/");
        if (number >= 0) return number;
    }
    const int number = NumberAfter(LastComponent(path), "");
    return number >= 0 && IsOwnDescriptorFolder(FolderOf(path)) ? number : -1;
}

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

}  // namespace

int OwnStreamNamed(const std::string& path) { return StreamDescriptorOf(path); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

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
    target->stream = StreamDescriptorOf(*current);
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

bool IsSeenObject(int descriptor, const PlatformTarget& target) {
    struct stat now;
    return fstat(descriptor, &now) == 0 && now.st_dev == target.seen.st_dev &&
           now.st_ino == target.seen.st_ino &&
           (now.st_mode & S_IFMT) == (target.seen.st_mode & S_IFMT);
}
