// Directory look-ups and replace-by-rename output files on Windows.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <string>

#include "platform/platform.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    if (cut == std::string::npos) return ".";
    return path.substr(0, cut + 1);
}

std::string LastComponent(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

PlatformEntry PlatformFindEntry(const char* path) {
    if (path == nullptr || path[0] == '\0') return {false, false, 0};
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return {false, false, 0};
    FindClose(search);
    const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    return {true, isDirectory, isDirectory ? 0 : size};
}

// Devices ("NUL", "CON") and pipes are no regular files: they are written
// directly, never replaced.
PlatformTarget PlatformTargetKind(const char* path) {
    const HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                   ? PlatformTarget::Missing
                   : PlatformTarget::Other;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = GetFileType(file) == FILE_TYPE_DISK &&
                         GetFileInformationByHandle(file, &information) &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    return regular ? PlatformTarget::Regular : PlatformTarget::Other;
}

std::FILE* PlatformCreateTempBeside(const char* target, std::string* tempPath) {
    const std::string base = FolderOf(target) + "." + LastComponent(target) + ".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = base + std::to_string(GetCurrentProcessId()) + "-" +
                                      std::to_string(attempt) + ".tmp";
        const HANDLE file = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return nullptr;
        }
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
        std::FILE* stream = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
        if (stream == nullptr) {
            if (descriptor >= 0) _close(descriptor); else CloseHandle(file);
            DeleteFileA(candidate.c_str());
            return nullptr;
        }
        *tempPath = candidate;
        return stream;
    }
    return nullptr;
}

bool PlatformReplaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
