#include "platform/win32/wide_paths.h"

#include <windows.h>

#include <cwchar>

#include "platform/win32/wide_text.h"

namespace {

// A folder's path must leave room for an 8.3 name (CreateDirectory's limit),
// so anything from here on gets the long form.
constexpr std::size_t kLongFrom = MAX_PATH - 12;

const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kDevicePrefix[] = L"\\\\.\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

}  // namespace

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return path;
    // Called with no buffer, this returns the size needed, terminating null included; zero means
    // failure and gives the empty string.
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    while (size > 0) {
        std::wstring full(size, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
        // When the buffer fits, the length returned leaves out the null, so it is below size; a
        // larger return is a new size needed.
        if (length < size) {
            full.resize(length);
            return full;
        }
        size = length;  // the current folder changed in between: try again
    }
    return std::wstring();
}

std::wstring CallPath(const std::wstring& path) {
    if (StartsWith(path, kLongPrefix) || StartsWith(path, kDevicePrefix)) return path;
    const std::wstring full = FullPath(path);
    // Below the limit the path goes back as typed, not in its absolute form; an empty FullPath
    // also lands here.
    if (full.size() < kLongFrom) return path;
    if (StartsWith(full, kLongPrefix) || StartsWith(full, kDevicePrefix)) return full;
    // A UNC path keeps its server part: \\server\share\x becomes \\?\UNC\server\share\x.
    if (StartsWith(full, L"\\\\")) return kLongUncPrefix + full.substr(2);
    return kLongPrefix + full;
}

std::wstring CallPath(const char* utf8Path) { return CallPath(WideFromUtf8(utf8Path)); }

std::wstring FolderOf(const std::wstring& fullPath) {
    const std::size_t cut = fullPath.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : fullPath.substr(0, cut + 1);
}
