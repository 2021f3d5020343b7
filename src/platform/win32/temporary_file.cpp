#include "platform/win32/temporary_file.h"

#include <cwchar>

#include "platform/win32/temp_cleanup.h"
#include "platform/win32/wide_paths.h"

namespace {

constexpr int kAttempts = 64;

// Names that differ between processes and between attempts; guessing them
// gains nothing, since CREATE_NEW never opens a file that is already there.
unsigned long NextNumber() {
    static unsigned long number = [] {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        return static_cast<unsigned long>(counter.QuadPart) ^ (GetCurrentProcessId() << 16);
    }();
    number = number * 1664525ul + 1013904223ul;
    return number & 0xFFFFFFFFul;
}

std::wstring TemporaryName() {
    wchar_t name[16];
    std::swprintf(name, sizeof name / sizeof name[0], L".pxs%08lx", NextNumber());
    return name;
}

}  // namespace

HANDLE CreateTemporaryIn(const std::wstring& folder, std::wstring* path) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::wstring candidate = CallPath(folder + TemporaryName());
        const HANDLE file = CreateWatchedFile(candidate);
        if (file != INVALID_HANDLE_VALUE) {
            *path = candidate;
            return file;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}
