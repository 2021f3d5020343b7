// Output files on Windows, all or nothing: the page goes to a temporary file
// beside its target and takes the target's place once complete. Devices
// ("NUL", "CON", a pipe) are written directly.
#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/win32/temp_cleanup.h"
#include "platform/win32/temporary_file.h"
#include "platform/win32/wide_paths.h"

struct PlatformOutputFile {
    HANDLE handle;
    // The file the page replaces; empty for a device, written directly.
    std::wstring target;
    // Where the page is written until it replaces the target.
    std::wstring temporary;
    // Written into the target itself: no temporary file could be made.
    bool inPlace;
    bool failed;
    DWORD error;
};

namespace {

// WriteFile counts in 32 bits.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
// What a replaced file keeps: what Explorer shows and what backups rely on.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

enum class TargetKind { Missing, File, Device, Folder, Unknown };

// The path that a handle's file is known by, links resolved, so that
// replacing the file keeps a link that leads to it.
std::wstring FinalPath(HANDLE handle, const std::wstring& fallback) {
    wchar_t buffer[MAX_PATH];
    DWORD size = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH, FILE_NAME_NORMALIZED);
    if (size > 0 && size < MAX_PATH) return std::wstring(buffer, size);
    if (size == 0) return fallback;
    std::wstring path(size, L'\0');
    size = GetFinalPathNameByHandleW(handle, &path[0], size, FILE_NAME_NORMALIZED);
    if (size == 0 || size >= path.size()) return fallback;
    path.resize(size);
    return path;
}

// What an open handle names; a kind the system will not tell is unknown.
TargetKind KindOf(HANDLE handle) {
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return TargetKind::Device;
    BY_HANDLE_FILE_INFORMATION information{};
    if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_NOT_SUPPORTED);
        return TargetKind::Unknown;
    }
    const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return folder ? TargetKind::Folder : TargetKind::File;
}

// Only "no such file" and "no such folder" mean missing: whatever else
// keeps a path from being opened leaves its existence unknown.
TargetKind Classify(const std::wstring& path, std::wstring* resolved) {
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TargetKind::Missing
                                                                              : TargetKind::Unknown;
    }
    const TargetKind kind = KindOf(handle);
    if (kind == TargetKind::File) *resolved = FinalPath(handle, path);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
    return kind;
}

PlatformOutputFile* Wrap(HANDLE handle, const std::wstring& target, const std::wstring& temporary,
                         bool inPlace) {
    PlatformOutputFile* file = new (std::nothrow)
        PlatformOutputFile{handle, target, temporary, inPlace, false, ERROR_SUCCESS};
    if (file == nullptr) {
        CloseHandle(handle);
        if (!temporary.empty()) RemoveWatchedFile();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return file;
}

PlatformOutputFile* OpenDevice(const std::wstring& path) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return Wrap(handle, std::wstring(), std::wstring(), false);
}

// A file that exists is written in place when its folder takes no new file;
// it is opened without truncating, so that giving up before the first write
// leaves it as it was.
PlatformOutputFile* OpenBeside(const std::wstring& target, bool exists) {
    const std::wstring full = FullPath(target);
    std::wstring temporary;
    const HANDLE handle =
        full.empty() ? INVALID_HANDLE_VALUE : CreateTemporaryIn(FolderOf(full), &temporary);
    if (handle != INVALID_HANDLE_VALUE) return Wrap(handle, CallPath(full), temporary, false);
    if (!exists) return nullptr;
    const HANDLE direct = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    return direct == INVALID_HANDLE_VALUE ? nullptr : Wrap(direct, target, std::wstring(), true);
}

// Gives the temporary file the attributes of the file it replaces.
void CopyKeptAttributes(const std::wstring& target, const std::wstring& temporary) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKeptAttributes) == 0) return;
    SetFileAttributesW(temporary.c_str(), attributes & kKeptAttributes);
}

void Fail(PlatformOutputFile* file, DWORD error) {
    if (file->failed) return;
    file->failed = true;
    file->error = error;
}

// Flushed before closing: a full disk may only show when the data is
// placed, and the page must be whole on disk before it replaces anything.
void CloseWritten(PlatformOutputFile* file) {
    const bool isFile = !file->target.empty();
    if (isFile && file->inPlace && !SetEndOfFile(file->handle)) Fail(file, GetLastError());
    if (isFile && !FlushFileBuffers(file->handle)) Fail(file, GetLastError());
    if (!CloseHandle(file->handle)) Fail(file, GetLastError());
}

}  // namespace

PlatformOutputFile* PlatformOpenOutput(const char* path) {
    const std::wstring target = CallPath(path);
    std::wstring resolved;
    switch (Classify(target, &resolved)) {
        case TargetKind::Missing: return OpenBeside(target, false);
        case TargetKind::File: return OpenBeside(resolved, true);
        case TargetKind::Device: return OpenDevice(target);
        case TargetKind::Folder: SetLastError(ERROR_ACCESS_DENIED); return nullptr;
        case TargetKind::Unknown: return nullptr;
    }
    return nullptr;
}

bool PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (!file->failed && count > 0) {
        const DWORD asked = static_cast<DWORD>(std::min(count, kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file->handle, next, asked, &written, nullptr)) {
            Fail(file, GetLastError());
        } else if (written != asked) {
            Fail(file, ERROR_DISK_FULL);
        }
        next += written;
        count -= written;
    }
    return !file->failed;
}

bool PlatformFinishOutput(PlatformOutputFile* file) {
    CloseWritten(file);
    if (!file->failed && !file->temporary.empty()) {
        CopyKeptAttributes(file->target, file->temporary);
        if (!MoveWatchedOver(file->target)) Fail(file, GetLastError());
    }
    if (file->failed && !file->temporary.empty()) RemoveWatchedFile();
    const bool finished = !file->failed;
    const DWORD error = file->error;
    delete file;
    if (!finished) SetLastError(error);
    return finished;
}

void PlatformAbandonOutput(PlatformOutputFile* file) {
    CloseHandle(file->handle);
    if (!file->temporary.empty()) RemoveWatchedFile();
    delete file;
}
