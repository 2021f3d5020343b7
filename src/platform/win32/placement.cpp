#include "platform/win32/placement.h"

#include <windows.h>

bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
        return true;
    }
    // The old file is gone (removed meanwhile, or by the call itself when
    // it could not rename the page afterwards): the page takes the free
    // name, and anything that comes by that name meanwhile is left alone.
    const DWORD error = GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_FILE_NOT_FOUND) return false;
    return MoveTemporaryBeside(target, temporary, true);
}

bool MoveTemporaryBeside(const std::wstring& target, const std::wstring& temporary, bool durable) {
    if (MoveFileExW(temporary.c_str(), target.c_str(), durable ? MOVEFILE_WRITE_THROUGH : 0)) {
        return true;
    }
    // The same fact under both of the names the system gives it.
    if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
    return false;
}
