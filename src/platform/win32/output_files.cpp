// Output files on Windows: the steps the output policy chooses, carried out.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/platform.h"
#include "platform/win32/output_target.h"
#include "platform/win32/placement.h"
#include "platform/win32/temp_file_guard.h"
#include "platform/win32/wide_paths.h"

struct PlatformOutputFile {
    HANDLE handle = INVALID_HANDLE_VALUE;  // a temporary file's is the guard's to close
    std::wstring temporary;  // a guarded temporary file not yet placed
    bool inPlace = false;
    DWORD error = ERROR_SUCCESS;  // the first failure
};

namespace {

// WriteFile counts in 32 bits.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
// What a replaced file keeps: what Explorer shows and what backups rely on.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// What an open refused for being another file than the one looked up says.
constexpr DWORD kNotTheSeenFile = ERROR_FILE_INVALID;

PlatformResult Succeeded() { return {true, 0}; }
PlatformResult FailedWith(DWORD error) { return {false, error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT}; }

// Takes over `handle`: closed again when memory is short.
PlatformResult NewFile(HANDLE handle, PlatformOutputFile** file) {
    *file = new (std::nothrow) PlatformOutputFile;
    if (*file == nullptr) {
        CloseHandle(handle);
        return FailedWith(ERROR_NOT_ENOUGH_MEMORY);
    }
    (*file)->handle = handle;
    return Succeeded();
}

void CloseWithError(HANDLE handle, DWORD error) {
    CloseHandle(handle);
    SetLastError(error);
}

void Fail(PlatformOutputFile* file, DWORD error) {
    if (file->error == ERROR_SUCCESS) file->error = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
}

bool Checked(PlatformOutputFile* file, BOOL ok) {
    if (!ok) Fail(file, GetLastError());
    return ok != 0;
}

// Opens the file the look-up saw and nothing else: the final path, with no
// link followed that the look-up did not follow, and refused when another
// file has taken the name meanwhile.
HANDLE OpenSeenFile(const PlatformTarget& target) {
    const HANDLE handle = CreateFileW(target.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE || IsSeenObject(handle, target)) return handle;
    CloseWithError(handle, kNotTheSeenFile);
    return INVALID_HANDLE_VALUE;
}

// A device is opened for writing only while the name still leads to one.
HANDLE OpenDevice(const PlatformTarget& target) {
    const HANDLE handle = CreateFileW(target.path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return handle;
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return handle;
    CloseWithError(handle, kNotTheSeenFile);
    return INVALID_HANDLE_VALUE;
}

// What ReplaceFileW says when there was no old file to replace, or when
// it moved the old file away and then could not move the page in.
bool OldFileGone(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// What the file's disk has free for this user, asked through the handle
// itself: no path, however long, is needed for it.
bool FreeForCaller(HANDLE handle, std::uint64_t* free, DWORD* error) {
    FILE_FS_FULL_SIZE_INFORMATION size{};
    IO_STATUS_BLOCK status{};
    const NTSTATUS asked =
        NtQueryVolumeInformationFile(handle, &status, &size, sizeof size, FileFsFullSizeInformation);
    if (asked < 0) {
        *error = RtlNtStatusToDosError(asked);
        return false;
    }
    *free = static_cast<std::uint64_t>(size.CallerAvailableAllocationUnits.QuadPart) *
            size.SectorsPerAllocationUnit * size.BytesPerSector;
    return true;
}

// Whether the target's name still leads to the file the look-up saw, asked
// of the entry itself: ReplaceFileW follows a link that was put in the
// file's place, and would replace the file it leads to, and moves a folder
// put there out of the way. Gone when there is no entry at all.
PlatformPlaced EntryAtTarget(const PlatformTarget& target, DWORD* error) {
    const HANDLE entry = CreateFileW(target.path.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return *error == ERROR_FILE_NOT_FOUND ? PlatformPlaced::Gone : PlatformPlaced::Failed;
    }
    const bool seen = IsSeenObject(entry, target);
    CloseHandle(entry);
    *error = seen ? ERROR_SUCCESS : kNotTheSeenFile;
    return seen ? PlatformPlaced::Placed : PlatformPlaced::Swapped;
}

}  // namespace

// ReplaceFileW gives the page the old file's access control list, but
// Wine's does not hand it over: a narrower one made here would stay on the
// page. Every temporary file starts with what its folder gives new files.
bool PlatformCopyGivesAccess() { return false; }

// Only a pure lack of permission lets the policy write in place; a full
// disk, or a folder out of entries, must leave the old file whole.
PlatformResult PlatformCreateTemporary(PlatformTarget* target, const char* name,
                                       PlatformFirstAccess access, PlatformCreated* outcome,
                                       PlatformOutputFile** file) {
    *outcome = PlatformCreated::Failed;
    // No access control list of its own is ever made for it.
    if (access != PlatformFirstAccess::AsAnyNewFile) return FailedWith(ERROR_NOT_SUPPORTED);
    std::wstring temporary;
    const HANDLE handle = CreateGuardedFile(FolderOf(target->path), name, &temporary);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) *outcome = PlatformCreated::NoPermission;
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) *outcome = PlatformCreated::Exists;
        return FailedWith(error);
    }
    *file = new (std::nothrow) PlatformOutputFile;
    if (*file == nullptr) {
        RemoveGuardedFile();
        return FailedWith(ERROR_NOT_ENOUGH_MEMORY);
    }
    (*file)->handle = handle;
    (*file)->temporary = temporary;
    *outcome = PlatformCreated::Made;
    return Succeeded();
}

// ReplaceFileW gives the page the old file's access control list, streams
// and attributes when it takes its place. Wine's keeps no attributes, so
// they are set here as well, which on Windows changes nothing. Those of the
// file as it is now: the look-up's may be old.
PlatformResult PlatformCopyMetadata(PlatformOutputFile* file, PlatformTarget* target) {
    const DWORD attributes = GetFileAttributesW(target->path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return gone ? Succeeded() : FailedWith(error);
    }
    const DWORD kept = attributes & kKeptAttributes;
    if (kept == 0) return Succeeded();
    // A temporary file already closed is reached by its name.
    if (file->handle == INVALID_HANDLE_VALUE) {
        if (SetFileAttributesW(file->temporary.c_str(), kept)) return Succeeded();
        return FailedWith(GetLastError());
    }
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    basic.FileAttributes = kept;
    if (SetFileInformationByHandle(file->handle, FileBasicInfo, &basic, sizeof basic)) return Succeeded();
    return FailedWith(GetLastError());
}

PlatformResult PlatformOpenInPlace(PlatformTarget* target, PlatformOutputFile** file) {
    const HANDLE handle = OpenSeenFile(*target);
    if (handle == INVALID_HANDLE_VALUE) return FailedWith(GetLastError());
    const PlatformResult made = NewFile(handle, file);
    if (made.ok) (*file)->inPlace = true;
    return made;
}

// Blocks for the whole page, the file's end unchanged. Less than the old
// size would cut the file. Wine answers "not implemented".
PlatformResult PlatformReserve(PlatformOutputFile* file, std::uint64_t size, bool* supported) {
    *supported = true;
    LARGE_INTEGER current{};
    if (!GetFileSizeEx(file->handle, &current)) return FailedWith(GetLastError());
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = std::max(current.QuadPart, static_cast<LONGLONG>(size));
    if (SetFileInformationByHandle(file->handle, FileAllocationInfo, &allocation, sizeof allocation)) {
        return Succeeded();
    }
    const DWORD error = GetLastError();
    if (error != ERROR_CALL_NOT_IMPLEMENTED && error != ERROR_NOT_SUPPORTED &&
        error != ERROR_INVALID_FUNCTION && error != ERROR_INVALID_PARAMETER) {
        return FailedWith(error);
    }
    *supported = false;
    return Succeeded();
}

// What the page needs beyond the file's present size, against what the
// disk has free for this user.
PlatformResult PlatformCheckRoom(PlatformOutputFile* file, std::uint64_t size) {
    LARGE_INTEGER current{};
    if (!GetFileSizeEx(file->handle, &current)) return FailedWith(GetLastError());
    // Room that could not be asked for is never taken as there.
    std::uint64_t free = 0;
    DWORD error = ERROR_SUCCESS;
    if (!FreeForCaller(file->handle, &free, &error)) return FailedWith(error);
    const auto held = static_cast<std::uint64_t>(current.QuadPart);
    const std::uint64_t needed = size > held ? size - held : 0;
    return needed <= free ? Succeeded() : FailedWith(ERROR_DISK_FULL);
}

PlatformResult PlatformOpenDirect(PlatformTarget* target, PlatformOutputFile** file) {
    const HANDLE handle = OpenDevice(*target);
    return handle == INVALID_HANDLE_VALUE ? FailedWith(GetLastError()) : NewFile(handle, file);
}

PlatformResult PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (file->error == ERROR_SUCCESS && count > 0) {
        const DWORD asked = static_cast<DWORD>(std::min(count, kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file->handle, next, asked, &written, nullptr)) {
            Fail(file, GetLastError());
        } else if (written != asked) {
            Fail(file, ERROR_DISK_FULL);
        }
        next += written;
        count -= written;
    }
    return file->error == ERROR_SUCCESS ? Succeeded() : FailedWith(file->error);
}

// Windows has no call that starts a range's write-back without waiting for
// it: FlushFileBuffers at the end does all of it.
void PlatformStartWriteBack(PlatformOutputFile*) {}

// A file written in place ends where the page ends: the handle stands there.
// A temporary file's handle stays open with the guard until it is placed,
// which finds it wherever it went meanwhile.
PlatformResult PlatformCompleteOutput(PlatformOutputFile* file, bool durable) {
    if (file->error == ERROR_SUCCESS && file->inPlace) Checked(file, SetEndOfFile(file->handle));
    if (file->error == ERROR_SUCCESS && durable) Checked(file, FlushFileBuffers(file->handle));
    if (file->temporary.empty()) Checked(file, CloseHandle(file->handle));
    file->handle = INVALID_HANDLE_VALUE;
    return file->error == ERROR_SUCCESS ? Succeeded() : FailedWith(file->error);
}

// ReplaceFileW has no write-through form: with `durable`, only a page that
// moves in as a new file has its new entry on the disk when this returns.
// A replacement first looks at what the name leads to, as late as it can:
// under the guard's lock, just before ReplaceFileW.
PlatformPlacement PlatformPlaceTemporary(PlatformOutputFile* file, PlatformTarget* target,
                                         bool replace, bool durable) {
    PlatformPlaced entry = PlatformPlaced::Placed;
    bool tried = false;
    const bool placed = PlaceGuardedFile([&](const std::wstring& temporary) {
        tried = true;
        if (!replace) return MoveTemporaryBeside(target->path, temporary, durable);
        DWORD why = ERROR_SUCCESS;
        entry = EntryAtTarget(*target, &why);
        if (entry == PlatformPlaced::Placed) return ReplaceWithTemporary(target->path, temporary);
        SetLastError(why);
        return false;
    });
    const DWORD error = GetLastError();
    if (placed) {
        file->temporary.clear();
        return {PlatformPlaced::Placed, 0, 0};
    }
    if (entry != PlatformPlaced::Placed) return {entry, error, 0};
    // The temporary file lost its name, and is gone with it.
    if (!tried && !file->temporary.empty()) return {PlatformPlaced::Failed, error, 0};
    if (replace && OldFileGone(error)) return {PlatformPlaced::Gone, error, 0};
    const bool exists = !replace && error == ERROR_ALREADY_EXISTS;
    return {exists ? PlatformPlaced::Exists : PlatformPlaced::Failed, error, 0};
}

void PlatformReleaseOutput(PlatformOutputFile* file) {
    if (!file->temporary.empty()) {
        RemoveGuardedFile();
    } else if (file->handle != INVALID_HANDLE_VALUE) {
        CloseHandle(file->handle);
    }
    delete file;
}

// The in-place open shares reads only: a second writer is refused so.
bool PlatformErrorIsBusy(unsigned long error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
