#include "platform/posix/file_metadata.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

bool SameOwners(int descriptor, const struct stat& from) {
    struct stat now;
    return fstat(descriptor, &now) == 0 && now.st_uid == from.st_uid && now.st_gid == from.st_gid;
}

int CopyOwnership(int descriptor, const struct stat& from) {
    if (SameOwners(descriptor, from)) return 0;
    if (fchown(descriptor, from.st_uid, from.st_gid) != 0) return errno;
    return SameOwners(descriptor, from) ? 0 : EPERM;
}

// A list of names, or of a value, that the system may be asked for twice
// (sized, then read) and that may grow in between.
template <typename Read>
bool ReadSized(Read read, std::vector<char>* bytes) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return false;
        bytes->resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes->data(), bytes->size());
        if (got >= 0) {
            bytes->resize(static_cast<std::size_t>(got));
            return true;
        }
    }
    return false;
}

std::vector<std::string> Names(const std::vector<char>& list) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size(); at += names.back().size() + 1) {
        names.emplace_back(&list[at]);
    }
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// File capabilities would make a page a privileged program.
bool IsKept(const std::string& name) { return name != "security.capability"; }

// A file system without extended attributes has none to keep.
bool NoneThere(int error) { return error == ENOTSUP || error == ENODATA; }

// The ACL travels as the attribute "system.posix_acl_access"; it is set
// after the permission bits, which it then agrees with. An attribute the new
// file inherited (a folder's default ACL) that the old file lacked goes:
// it would give others what the old file did not.
int CopyAttributes(int descriptor, const std::string& oldPath) {
    const char* path = oldPath.c_str();
    std::vector<char> list;
    if (!ReadSized([&](char* bytes, size_t size) { return listxattr(path, bytes, size); }, &list)) {
        if (!NoneThere(errno)) return errno;
        list.clear();
    }
    const std::vector<std::string> old = Names(list);
    if (ReadSized([&](char* bytes, size_t size) { return flistxattr(descriptor, bytes, size); },
                  &list)) {
        for (const std::string& name : Names(list)) {
            if ((!Has(old, name) || !IsKept(name)) && fremovexattr(descriptor, name.c_str()) != 0) {
                return errno;
            }
        }
    } else if (!NoneThere(errno)) {
        return errno;
    }
    std::vector<char> value;
    for (const std::string& name : old) {
        if (!IsKept(name)) continue;
        const auto read = [&](char* bytes, size_t size) {
            return getxattr(path, name.c_str(), bytes, size);
        };
        if (!ReadSized(read, &value)) return errno;
        if (fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
    }
    return 0;
}

// The old file through a descriptor of our own, opened without following a
// link: its attributes are read through it.
int OpenOld(int folder, const std::string& name, struct stat* from) {
    const int old = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0) return -1;
    if (fstat(old, from) != 0 || !S_ISREG(from->st_mode)) {
        const int error = S_ISREG(from->st_mode) ? errno : EINVAL;
        close(old);
        errno = error;
        return -1;
    }
    return old;
}

// The inode flags a file's owner may set (chattr d, A, S, s, u) go with the
// file. Those only an administrator may set (a, i) keep a file from being
// replaced at all; the rest are the file system's own.
constexpr int kOwnersFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_SECRM_FL | FS_UNRM_FL;

// A file system that keeps no such flags, and an old file this process may
// not open to ask, give none.
int OwnersFlags(const std::string& oldPath) {
    const int old = open(oldPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (old < 0) return 0;
    int flags = 0;
    if (ioctl(old, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    close(old);
    return flags & kOwnersFlags;
}

int CopyInodeFlags(int descriptor, const std::string& oldPath) {
    const int wanted = OwnersFlags(oldPath);
    if (wanted == 0) return 0;
    int flags = 0;
    if (ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) return errno;
    if ((flags & wanted) == wanted) return 0;
    flags |= wanted;
    return ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0 ? 0 : errno;
}

int CopyFrom(int descriptor, int old, const struct stat& from) {
    int error = CopyOwnership(descriptor, from);
    if (error == 0 && fchmod(descriptor, from.st_mode & 07777) != 0) error = errno;
    // An O_PATH descriptor takes no attribute calls of its own; its name in
    // /proc leads to the very file it holds (where /proc is there at all).
    const std::string oldPath = "/proc/self/fd/" + std::to_string(old);
    if (error == 0) error = CopyAttributes(descriptor, oldPath);
    if (error == 0) error = CopyInodeFlags(descriptor, oldPath);
    return error;
}

}  // namespace

int CopyFileMetadata(int descriptor, int folder, const std::string& name) {
    struct stat from {};
    const int old = OpenOld(folder, name, &from);
    if (old < 0) return errno == ENOENT ? 0 : errno;
    const int error = CopyFrom(descriptor, old, from);
    close(old);
    return error;
}
