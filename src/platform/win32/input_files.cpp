// Input files on Windows, opened through the wide calls.
#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/platform.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/input_file.h"
#include "platform/win32/output_identity.h"
#include "platform/win32/wide_paths.h"

namespace {

// ReadFile counts in 32 bits.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

PlatformResult Failed(DWORD error) { return {false, error != ERROR_SUCCESS ? error : ERROR_READ_FAULT}; }

std::int64_t TimeValue(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

}  // namespace

PlatformResult PlatformOpenInput(const char* path, PlatformInputFile** file) {
    const HANDLE handle = CreateFileW(CallPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    *file = new (std::nothrow) PlatformInputFile{handle, true};
    if (*file != nullptr) return {true, 0};
    CloseHandle(handle);
    return Failed(ERROR_NOT_ENOUGH_MEMORY);
}

// Read through its handle with ReadFile, which translates nothing: the C
// runtime's text mode never sees these bytes, so CR LF and Ctrl-Z stay.
PlatformResult PlatformOpenStandardInput(PlatformInputFile** file) {
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    if (handle == nullptr) return Failed(ERROR_INVALID_HANDLE);
    *file = new (std::nothrow) PlatformInputFile{handle, false};
    return *file != nullptr ? PlatformResult{true, 0} : Failed(ERROR_NOT_ENOUGH_MEMORY);
}

bool PlatformInputIsTerminal(PlatformInputFile* file) {
    DWORD mode = 0;
    return GetFileType(file->handle) == FILE_TYPE_CHAR && GetConsoleMode(file->handle, &mode);
}

PlatformResult PlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count,
                                 std::size_t* got) {
    DWORD read = 0;
    const DWORD asked = static_cast<DWORD>(std::min(count, kLargestRead));
    const BOOL done = ReadFile(file->handle, bytes, asked, &read, nullptr);
    const DWORD error = done ? ERROR_SUCCESS : GetLastError();
    *got = done ? read : 0;
    // A pipe whose writer has closed its end is at its end.
    if (done || error == ERROR_BROKEN_PIPE) return {true, 0};
    return Failed(error);
}

// The size is the open file's own: a link's directory entry gives the
// link's. A device or a pipe has no size and no times, as on POSIX.
PlatformResult PlatformStampInput(PlatformInputFile* file, PlatformFileStamp* stamp) {
    *stamp = {0, 0, 0, false, false};
    SetLastError(ERROR_SUCCESS);
    const DWORD type = GetFileType(file->handle);
    const DWORD typeError = GetLastError();
    stamp->piped = type == FILE_TYPE_PIPE;
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && typeError != ERROR_SUCCESS) return Failed(typeError);
        return {true, 0};
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file->handle, &information)) {
        const DWORD error = GetLastError();
        // A standard input that reads but tells neither its size nor its
        // times (Wine passes a redirected file so) is read to its end, as a
        // pipe is. A file opened by name must answer.
        stamp->piped = !file->owned;
        return file->owned ? Failed(error) : PlatformResult{true, 0};
    }
    stamp->size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                  information.nFileSizeLow;
    stamp->modified = TimeValue(information.ftLastWriteTime);
    stamp->folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The change time moves with the attributes too; where the system
    // cannot tell it, the last write stands in for it.
    FILE_BASIC_INFO basic;
    const bool known = GetFileInformationByHandleEx(file->handle, FileBasicInfo, &basic, sizeof basic);
    stamp->changed = known ? basic.ChangeTime.QuadPart : stamp->modified;
    return {true, 0};
}

std::uint64_t PlatformInputPosition(PlatformInputFile* file) {
    LARGE_INTEGER position{};
    if (GetFileType(file->handle) != FILE_TYPE_DISK ||
        !SetFilePointerEx(file->handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        return 0;
    }
    return position.QuadPart > 0 ? static_cast<std::uint64_t>(position.QuadPart) : 0;
}

void PlatformCloseInput(PlatformInputFile* file) {
    if (file->owned) CloseHandle(file->handle);
    delete file;
}

// A standard output that may be the input is taken for it: the page would
// otherwise be written over the image it is read from.
bool PlatformInputIsStandardOutput(PlatformInputFile* input) {
    BY_HANDLE_FILE_INFORMATION file{};
    return IdentityOfHandle(input->handle, &file) &&
           StandardOutputAgainst(file) != OutputIdentity::NotThatFile;
}

bool PlatformStandardOutputOverwrites(const char* path) {
    const HANDLE file =
        path == nullptr ? GetStdHandle(STD_INPUT_HANDLE)
                        : CreateFileW(CallPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION seen{};
    const bool same = IdentityOfHandle(file, &seen) &&
                      StandardOutputAgainst(seen) != OutputIdentity::NotThatFile;
    if (path != nullptr && file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return same && !PlatformStandardOutputAppends();
}
