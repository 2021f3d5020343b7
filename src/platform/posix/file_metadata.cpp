#include "platform/posix/file_metadata.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

bool SameOwners(int descriptor, const struct stat& from) {
    struct stat now;
    return fstat(descriptor, &now) == 0 && now.st_uid == from.st_uid && now.st_gid == from.st_gid;
}

// True when owner and group both are the old file's.
bool CopyOwnership(int descriptor, const struct stat& from) {
    if (SameOwners(descriptor, from)) return true;
    if (fchown(descriptor, from.st_uid, from.st_gid) != 0) {
        if (fchown(descriptor, static_cast<uid_t>(-1), from.st_gid) != 0) return false;
    }
    return SameOwners(descriptor, from);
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

// The ACL travels as the attribute "system.posix_acl_access"; it is set
// after the permission bits, which it then agrees with. An attribute the new
// file inherited (a folder's default ACL) that the old file lacked goes:
// it would give others what the old file did not.
void CopyAttributes(int descriptor, const std::string& oldPath) {
    const char* path = oldPath.c_str();
    std::vector<char> list;
    if (!ReadSized([&](char* bytes, size_t size) { return listxattr(path, bytes, size); }, &list)) {
        return;
    }
    const std::vector<std::string> old = Names(list);
    if (ReadSized([&](char* bytes, size_t size) { return flistxattr(descriptor, bytes, size); },
                  &list)) {
        for (const std::string& name : Names(list)) {
            if (!Has(old, name) || !IsKept(name)) fremovexattr(descriptor, name.c_str());
        }
    }
    std::vector<char> value;
    for (const std::string& name : old) {
        const auto read = [&](char* bytes, size_t size) {
            return getxattr(path, name.c_str(), bytes, size);
        };
        if (IsKept(name) && ReadSized(read, &value)) {
            fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0);
        }
    }
}

// The old file through a descriptor of our own, opened without following a
// link and checked to be the file seen: its attributes are read through it.
int OpenOld(int folder, const std::string& name, const struct stat& from) {
    const int old = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat now;
    if (old >= 0 && (fstat(old, &now) != 0 || now.st_dev != from.st_dev || now.st_ino != from.st_ino)) {
        close(old);
        return -1;
    }
    return old;
}

}  // namespace

void CopyFileMetadata(int descriptor, int folder, const std::string& name, const struct stat& from) {
    mode_t mode = from.st_mode & 07777;
    if (!CopyOwnership(descriptor, from)) mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    fchmod(descriptor, mode);
    const int old = OpenOld(folder, name, from);
    if (old < 0) return;
    // An O_PATH descriptor takes no attribute calls of its own; its name in
    // /proc leads to the very file it holds.
    CopyAttributes(descriptor, "/proc/self/fd/" + std::to_string(old));
    close(old);
}
