#include "platform/win32/temp_file_guard.h"

#include <cstring>
#include <cwchar>

#include "platform/win32/file_identity.h"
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

bool MarkForDeletion(HANDLE handle, BOOL marked) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(marked)};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Through its handle while it is open, which finds the file under any name
// it has come to bear; the file goes once the last handle is closed, which
// an ending process does. By its name only when that cannot be done.
void DeleteGuarded(TempFileGuardState* guard) {
    if (!Guarding(*guard)) return;
    const bool marked = guard->handle != nullptr && MarkForDeletion(guard->handle, TRUE);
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
        // Deleted as its last handle closes, however the process ends
        // (killed, or, under Wine, ended by a signal that no console event
        // stands for), until it is unmarked to be placed. Where the system
        // will not mark it, the console events still remove it.
        MarkForDeletion(file, TRUE);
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

namespace {

// Whether the guarded file still bears its name: a folder on its path may
// have been renamed (or the file moved) while it was written. ERROR_SUCCESS
// when it does.
DWORD NameStillHeld(const TempFileGuardState& guard) {
    BY_HANDLE_FILE_INFORMATION held{};
    if (!GetFileInformationByHandle(guard.handle, &held)) return GetLastError();
    const HANDLE named = CreateFileW(guard.path, FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return GetLastError();
    BY_HANDLE_FILE_INFORMATION now{};
    const bool same = GetFileInformationByHandle(named, &now) && SameIdentity(now, held);
    CloseHandle(named);
    return same ? ERROR_SUCCESS : ERROR_FILE_INVALID;
}

}  // namespace

// The handle is closed only here, once the file is unmarked for deletion and
// seen under its name: one that lost its name is deleted through the
// handle, wherever it is now.
bool PlaceGuardedFile(const std::function<bool(const std::wstring&)>& place) {
    bool moved = false;
    DWORD error = ERROR_FILE_NOT_FOUND;
    {
        GuardLocked locked;
        TempFileGuardState& guard = Session().guard;
        DWORD lost = ERROR_SUCCESS;
        if (Guarding(guard) && guard.handle != nullptr) {
            lost = MarkForDeletion(guard.handle, FALSE) ? NameStillHeld(guard) : GetLastError();
        }
        if (lost != ERROR_SUCCESS) {
            // Emptied first: where the system deletes a file by the name it
            // was opened under (Wine), the renamed folder keeps an empty one.
            LARGE_INTEGER start{};
            if (SetFilePointerEx(guard.handle, start, nullptr, FILE_BEGIN)) SetEndOfFile(guard.handle);
            DeleteGuarded(&guard);
            CloseGuarded(&guard);
            error = lost;
        } else if (Guarding(guard)) {
            CloseGuarded(&guard);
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
