#include "platform/win32/temp_cleanup.h"

namespace {

SRWLOCK watchLock = SRWLOCK_INIT;
std::wstring watched;
HANDLE watchedHandle = INVALID_HANDLE_VALUE;  // until CloseWatchedHandle

// Holds the lock for its lifetime.
class WatchGuard {
public:
    WatchGuard() { AcquireSRWLockExclusive(&watchLock); }
    ~WatchGuard() { ReleaseSRWLockExclusive(&watchLock); }
    WatchGuard(const WatchGuard&) = delete;
    WatchGuard& operator=(const WatchGuard&) = delete;
};

// Through its handle while it is open, which finds the file under any name
// it has come to bear; the file goes once the last handle is closed, which
// an ending process does. By its name only when that cannot be done.
void DeleteWatched() {
    if (watched.empty()) return;
    FILE_DISPOSITION_INFO disposition{TRUE};
    const bool marked = watchedHandle != INVALID_HANDLE_VALUE &&
                        SetFileInformationByHandle(watchedHandle, FileDispositionInfo, &disposition,
                                                   sizeof disposition);
    if (!marked) DeleteFileW(watched.c_str());
    watched.clear();
}

void CloseWatched() {
    if (watchedHandle != INVALID_HANDLE_VALUE) CloseHandle(watchedHandle);
    watchedHandle = INVALID_HANDLE_VALUE;
}

BOOL WINAPI RemoveOnConsoleEvent(DWORD) {
    WatchGuard guard;
    DeleteWatched();
    return FALSE;  // on to the default handler, which ends the process
}

}  // namespace

HANDLE CreateWatchedFile(const std::wstring& path) {
    SetConsoleCtrlHandler(RemoveOnConsoleEvent, TRUE);
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    {
        WatchGuard guard;
        // The right to delete it is asked for at its creation: a folder whose
        // permissions let a file be made but not removed again refuses it
        // then, before it exists, and never keeps a temporary file.
        file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (file != INVALID_HANDLE_VALUE) {
            watched = path;
            watchedHandle = file;
        }
    }
    if (file == INVALID_HANDLE_VALUE) SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
    SetLastError(error);
    return file;
}

bool CloseWatchedHandle() {
    BOOL closed = TRUE;
    DWORD error = ERROR_SUCCESS;
    {
        WatchGuard guard;
        if (watchedHandle != INVALID_HANDLE_VALUE) {
            closed = CloseHandle(watchedHandle);
            error = GetLastError();
            watchedHandle = INVALID_HANDLE_VALUE;
        }
    }
    if (!closed) SetLastError(error);
    return closed != 0;
}

bool PlaceWatched(const std::function<bool(const std::wstring&)>& place) {
    bool moved = false;
    DWORD error = ERROR_FILE_NOT_FOUND;
    {
        WatchGuard guard;
        if (!watched.empty()) {
            moved = place(watched);
            error = GetLastError();
            if (moved) watched.clear();
        }
    }
    if (moved) SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
    SetLastError(error);
    return moved;
}

void RemoveWatchedFile() {
    {
        WatchGuard guard;
        DeleteWatched();
        CloseWatched();
    }
    SetConsoleCtrlHandler(RemoveOnConsoleEvent, FALSE);
}
