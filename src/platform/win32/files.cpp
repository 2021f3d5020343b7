// Directory look-ups on Windows, through the wide calls.
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/wide_paths.h"

namespace {

PlatformEntry EntryOf(DWORD attributes, DWORD sizeHigh, DWORD sizeLow) {
    const bool isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    return {true, isDirectory, isDirectory ? 0 : size};
}

bool HasWildcards(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/:");
    return path.find_first_of(L"*?", cut == std::wstring::npos ? 0 : cut + 1) != std::wstring::npos;
}

}  // namespace

// The directory search finds plain names, wildcards and devices ("NUL",
// "CON": they exist); what it cannot search, such as a drive's root or a
// path with a trailing separator, is asked for its attributes instead.
PlatformEntry PlatformFindEntry(const char* path) {
    const std::wstring wide = CallPath(path);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return EntryOf(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow);
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (HasWildcards(wide) || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        return {false, false, 0};
    }
    return EntryOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow);
}
