// What tells one file from another on Windows, whatever path or link leads
// to it: the volume's serial number and the file's index on it.
#pragma once

#include <windows.h>

inline bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& one,
                         const BY_HANDLE_FILE_INFORMATION& other) {
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// The identity of the disk file an open handle holds; false for anything
// else (a console, a pipe, no handle at all).
inline bool IdentityOfHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* information) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle, information) != 0;
}
