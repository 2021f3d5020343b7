#include "platform/posix/path_parts.h"

#include <unistd.h>

#include <cstdlib>

namespace {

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

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OwnStreamNamed(const std::string& path) {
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
