// Directory look-ups and replace-by-rename output files on POSIX.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

PlatformEntry EntryOf(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) return {false, false, 0};
    const bool isDirectory = S_ISDIR(info.st_mode);
    return {true, isDirectory, isDirectory ? 0 : static_cast<std::uint64_t>(info.st_size)};
}

// Splits at the last '/': "" stands for the current folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

PlatformEntry FirstMatch(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string pattern = LastComponent(path);
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return {false, false, 0};
    PlatformEntry entry{false, false, 0};
    while (dirent* item = readdir(directory)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        if (fnmatch(pattern.c_str(), item->d_name, 0) == 0) {
            entry = EntryOf((folder + "/" + item->d_name).c_str());
            break;
        }
    }
    closedir(directory);
    return entry;
}

// The file a symbolic link leads to, so replacing it keeps the link.
std::string ResolvedTarget(const char* path) {
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

PlatformEntry PlatformFindEntry(const char* path) {
    if (path == nullptr || path[0] == '\0') return {false, false, 0};
    const std::string name = LastComponent(path);
    if (name.find_first_of("*?") != std::string::npos) return FirstMatch(path);
    return EntryOf(path);
}

PlatformTarget PlatformTargetKind(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0) return PlatformTarget::Missing;
    return S_ISREG(info.st_mode) ? PlatformTarget::Regular : PlatformTarget::Other;
}

std::FILE* PlatformCreateTempBeside(const char* target, std::string* tempPath) {
    const std::string resolved = ResolvedTarget(target);
    std::string pattern = FolderOf(resolved) + "/." + LastComponent(resolved) + ".XXXXXX";
    const int descriptor = mkstemp(&pattern[0]);
    if (descriptor < 0) return nullptr;
    struct stat info;
    const mode_t mode = stat(resolved.c_str(), &info) == 0 ? (info.st_mode & 07777) : NewFileMode();
    std::FILE* stream = fchmod(descriptor, mode) == 0 ? fdopen(descriptor, "wb") : nullptr;
    if (stream == nullptr) {
        close(descriptor);
        unlink(pattern.c_str());
        return nullptr;
    }
    *tempPath = pattern;
    return stream;
}

bool PlatformReplaceFile(const char* from, const char* to) {
    return rename(from, ResolvedTarget(to).c_str()) == 0;
}
