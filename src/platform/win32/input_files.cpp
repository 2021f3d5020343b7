// Input files on Windows, opened through the wide calls.
#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/platform.h"
#include "platform/win32/wide_paths.h"

struct PlatformInputFile {
    HANDLE handle;
};

namespace {

// ReadFile counts in 32 bits.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace

PlatformInputFile* PlatformOpenInput(const char* path) {
    const HANDLE handle = CreateFileW(CallPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    PlatformInputFile* file = new (std::nothrow) PlatformInputFile{handle};
    if (file == nullptr) {
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return file;
}

std::int64_t PlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count) {
    DWORD read = 0;
    const DWORD asked = static_cast<DWORD>(std::min(count, kLargestRead));
    if (!ReadFile(file->handle, bytes, asked, &read, nullptr)) return -1;
    return read;
}

// A symbolic link's directory entry gives the link's own size (0); the
// handle, opened through the link, gives the file's.
bool PlatformInputSize(PlatformInputFile* file, std::uint64_t* size) {
    if (GetFileType(file->handle) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(file->handle, &bytes) || bytes.QuadPart < 0) return false;
    *size = static_cast<std::uint64_t>(bytes.QuadPart);
    return true;
}

void PlatformCloseInput(PlatformInputFile* file) {
    CloseHandle(file->handle);
    delete file;
}
