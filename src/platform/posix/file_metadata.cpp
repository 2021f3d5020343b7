#include "platform/posix/file_metadata.h"

#include <sys/xattr.h>
#include <unistd.h>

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

// The ACL travels as the attribute "system.posix_acl_access"; it is set
// after the permission bits, which it then agrees with.
void CopyAttributes(int descriptor, const std::string& fromPath) {
    const char* path = fromPath.c_str();
    std::vector<char> names;
    if (!ReadSized([&](char* list, size_t size) { return llistxattr(path, list, size); }, &names)) {
        return;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::string(&names[at]).size() + 1) {
        const char* name = &names[at];
        // File capabilities would make a page a privileged program.
        if (std::string(name) == "security.capability") continue;
        const auto read = [&](char* bytes, size_t size) { return lgetxattr(path, name, bytes, size); };
        if (ReadSized(read, &value)) fsetxattr(descriptor, name, value.data(), value.size(), 0);
    }
}

}  // namespace

void CopyFileMetadata(int descriptor, const std::string& fromPath, const struct stat& from) {
    mode_t mode = from.st_mode & 07777;
    if (!CopyOwnership(descriptor, from)) mode &= static_cast<mode_t>(~(S_ISUID | S_ISGID));
    fchmod(descriptor, mode);
    CopyAttributes(descriptor, fromPath);
}
