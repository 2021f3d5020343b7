/*
 * Wraps ReplaceFileW and MoveFileExW so each returns plain success, with the system's reason left
 * in GetLastError.
 */
#include "platform/win32/placement.h"

#include <windows.h>

bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary) {
    return ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                        nullptr, nullptr) != 0;
}

bool MoveTemporaryBeside(const std::wstring& target, const std::wstring& temporary, bool durable) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (MoveFileExW(temporary.c_str(), target.c_str(), durable ? MOVEFILE_WRITE_THROUGH : 0)) {
        return true;
    }
    // The same fact under both of the names the system gives it.
    if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
    return false;
}
