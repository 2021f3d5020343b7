// Output files in three steps, the interface that PlatformOpenOutput
// replaces; kept until nothing calls it.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "platform/platform.h"
#include "platform/win32/temp_cleanup.h"
#include "platform/win32/temporary_file.h"
#include "platform/win32/wide_paths.h"
#include "platform/win32/wide_text.h"

// A target that cannot be opened for another reason than its absence is
// taken as a file, so that it is never written in place.
PlatformTarget PlatformTargetKind(const char* path) {
    // Access 0 only looks at the entry without reading it, and backup semantics let a folder open
    // too. The share flags let a file another process holds be examined.
    const HANDLE file = CreateFileW(CallPath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // ERROR_ACCESS_DENIED, for one, lands on Regular here.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? PlatformTarget::Missing
                   : PlatformTarget::Regular;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD type = GetFileType(file);
    // A failed information call still counts as regular: only a character device, a pipe or a
    // directory attribute gives Other.
    const bool regular = type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE &&
                         (!GetFileInformationByHandle(file, &information) ||
                          (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0);
    CloseHandle(file);
    return regular ? PlatformTarget::Regular : PlatformTarget::Other;
}

std::FILE* PlatformCreateTempBeside(const char* target, std::string* tempPath) {
    const std::wstring full = FullPath(CallPath(target));
    std::wstring temporary;
    // A path that cannot be made full ends in nullptr before any temporary is created.
    const HANDLE file =
        full.empty() ? INVALID_HANDLE_VALUE : CreateTemporaryIn(FolderOf(full), &temporary);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // On success the descriptor owns the handle, so from here on closing the descriptor closes the
    // handle too.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    std::FILE* stream = descriptor >= 0 ? _fdopen(descriptor, "wb") : nullptr;
    if (stream == nullptr) {
        // Whichever of the two owns the handle closes it, once.
        if (descriptor >= 0) _close(descriptor); else CloseHandle(file);
        // Deletes the watched file, if any, and drops its handle.
        RemoveWatchedFile();
        return nullptr;
    }
    *tempPath = Utf8FromWide(temporary);
    return stream;
}

bool PlatformReplaceFile(const char*, const char* to) {
    // Moves the watched temporary over `to`; when that fails, the temporary is deleted and false
    // returned.
    if (MoveWatchedOver(CallPath(to))) return true;
    RemoveWatchedFile();
    return false;
}
