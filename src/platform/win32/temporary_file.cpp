/*
 * Joins folder and name into a call path and has CreateWatchedFile make and watch the file;
 * `*path` is set only on success and otherwise left as it was.
 */
#include "platform/win32/temporary_file.h"

#include <cstring>

#include "platform/win32/temp_cleanup.h"
#include "platform/win32/wide_paths.h"

// The name is the program's own, plain ASCII.
HANDLE CreateTemporaryIn(const std::wstring& folder, const char* name, std::wstring* path) {
    const std::wstring candidate = CallPath(folder + std::wstring(name, name + std::strlen(name)));
    const HANDLE file = CreateWatchedFile(candidate);
    if (file != INVALID_HANDLE_VALUE) {
        *path = candidate;
        return file;
    }
    return INVALID_HANDLE_VALUE;
}
