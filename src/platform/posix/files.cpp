// Directory look-ups on POSIX.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/posix/path_parts.h"

namespace {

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

}  // namespace

// The exact name first: a real file called "shot?.png" is that file, not
// the first entry the pattern matches.
PlatformEntry PlatformFindEntry(const char* path) {
    PlatformEntry entry{false, false, 0};
    if (EntryOf(path, &entry)) return entry;
    if (errno != ENOENT || LastComponent(path).find_first_of("*?") == std::string::npos) {
        return entry;
    }
    return FirstMatch(path);
}
