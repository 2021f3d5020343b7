#include "platform/win32/temp_file_guard.h"

#include <cstring>
#include <cwchar>

#include "platform/win32/session.h"
#include "platform/win32/wide_paths.h"

namespace {

// Holds the guard's lock for its lifetime.
class GuardLocked {
public:
    GuardLocked() { AcquireSRWLockExclusive(&Session().guard.lock); }
    ~GuardLocked() { ReleaseSRWLockExclusive(&Session().guard.lock); }
    GuardLocked(const GuardLocked&) = delete;
    GuardLocked& operator=(const GuardLocked&) = delete;
};

bool Guarding(const TempFileGuardState& guard) { return guard.path[0] != L'\0'; }

// Through its handle while it is open, which finds the file under any name
// it has come to bear; the file goes once the last handle is closed, which
// an ending process does. By its name only when that cannot be done.
void DeleteGuarded(TempFileGuardState* guard) {
    if (!Guarding(*guard)) return;
    FILE_DISPOSITION_INFO disposition{TRUE};
    const bool marked = guard->handle != nullptr &&
                        SetFileInformationByHandle(guard->handle, FileDispositionInfo, &disposition,
                                                   sizeof disposition);
    if (!marked) DeleteFileW(guard->path);
    guard->path[0] = L'\0';
}

void CloseGuarded(TempFileGuardState* guard) {
    if (guard->handle != nullptr) CloseHandle(guard->handle);
    guard->handle = nullptr;
}

BOOL WINAPI RemoveOnConsoleEvent(DWORD) {
    GuardLocked locked;
    DeleteGuarded(&Session().guard);
    return FALSE;  // on to the default handler, which ends the process
}

// The right to delete it is asked for at its creation: a folder whose
// permissions let a file be made but not removed again refuses it then,
// before it exists, and never keeps a temporary file.
HANDLE CreateAndGuard(const std::wstring& path) {
    TempFileGuardState& guard = Session().guard;
    if (path.size() >= TempFileGuardState::kLongestPath) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    GuardLocked locked;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        std::wmemcpy(guard.path, path.c_str(), path.size() + 1);
        guard.handle = file;
    }
    return file;
}

}  // namespace

// The name is the program's own, plain ASCII.
HANDLE CreateGuardedFile(const std::wstring& folder, const char* name, std::wstring* path) {
    const std::wstring candidate = CallPath(folder + std::wstring(name, name + std::strlen(name)));
    SetConsoleCtrlHandler(RemoveOnConsoleEvent, TRUE);
    const HANDLE file = CreateAndGuard(candidate);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE) {
        SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
        SetLastError(error);
        return file;
    }
    *path = candidate;
    return file;
}

bool CloseGuardedHandle() {
    BOOL closed = TRUE;
    DWORD error = ERROR_SUCCESS;
    {
        GuardLocked locked;
        TempFileGuardState& guard = Session().guard;
        if (guard.handle != nullptr) {
            closed = CloseHandle(guard.handle);
            error = GetLastError();
            guard.handle = nullptr;
        }
    }
    if (!closed) SetLastError(error);
    return closed != 0;
}

bool PlaceGuardedFile(const std::function<bool(const std::wstring&)>& place) {
    bool moved = false;
    DWORD error = ERROR_FILE_NOT_FOUND;
    {
        GuardLocked locked;
        TempFileGuardState& guard = Session().guard;
        if (Guarding(guard)) {
            moved = place(guard.path);
            error = GetLastError();
            if (moved) guard.path[0] = L'\0';
        }
    }
    if (moved) SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
    SetLastError(error);
    return moved;
}

void RemoveGuardedFile() {
    {
        GuardLocked locked;
        TempFileGuardState& guard = Session().guard;
        DeleteGuarded(&guard);
        CloseGuarded(&guard);
    }
    SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
}
