// Output targets on Windows: what a path names, found by opening it.
#include "platform/win32/output_target.h"

#include <cwchar>
#include <cwctype>
#include <new>

#include "platform/win32/file_identity.h"
#include "platform/win32/input_file.h"
#include "platform/win32/output_identity.h"
#include "platform/win32/wide_paths.h"

namespace {

const wchar_t kDeviceNamespace[] = L"\\\\.\\";

// The path that a handle's file is known by, links resolved, so that
// replacing the file keeps a link that leads to it.
std::wstring FinalPath(HANDLE handle, const std::wstring& fallback) {
    wchar_t buffer[MAX_PATH];
    DWORD size = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH, FILE_NAME_NORMALIZED);
    if (size > 0 && size < MAX_PATH) return std::wstring(buffer, size);
    if (size == 0) return fallback;
    std::wstring path(size, L'\0');
    size = GetFinalPathNameByHandleW(handle, &path[0], size, FILE_NAME_NORMALIZED);
    if (size == 0 || size >= path.size()) return fallback;
    path.resize(size);
    return path;
}

// "NUL", "COM1.png", "sub\CON" and "\\.\COM1" all come out of the full path
// as "\\.\" and a device's name. A drive, a volume or a share and a path
// within it in that namespace ("\\.\C:\dir\new.htm", as "\\?\C:\..." is) is a
// file's path like any other, and may name a missing file; "\\.\C:" alone
// is the drive's device.
bool IsDevicePath(const std::wstring& fullPath) {
    if (fullPath.compare(0, 4, kDeviceNamespace) != 0) return false;
    const std::wstring rest = fullPath.substr(4);
    const bool onDrive = rest.size() >= 3 && iswalpha(rest[0]) && rest[1] == L':' && rest[2] == L'\\';
    const bool onVolume =
        _wcsnicmp(rest.c_str(), L"Volume{", 7) == 0 && rest.find(L"}\\") != std::wstring::npos;
    const bool onShare = _wcsnicmp(rest.c_str(), L"UNC\\", 4) == 0;
    return !(onDrive || onVolume || onShare);
}

// A device is never opened just to be looked at: opening a named pipe
// connects to its server, which takes that as a client come and gone (an
// empty stream), and a server of one instance is then busy for the real
// write. A device name stands for an existing device; of a pipe, the
// system says without connecting whether any instance is there.
void KindOfDevice(const std::wstring& typed, const std::wstring& fullPath, PlatformTarget* target) {
    const bool pipe = _wcsnicmp(fullPath.c_str(), L"\\\\.\\pipe\\", 9) == 0;
    if (pipe && !WaitNamedPipeW(fullPath.c_str(), 1) && GetLastError() != ERROR_SEM_TIMEOUT) {
        target->error = GetLastError();
        return;
    }
    target->kind = PlatformTargetKind::Device;
    target->path = typed;
}

// A link whose target is missing: the entry is there, as a reparse point,
// while opening through it finds nothing.
bool IsLinkEntry(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Only "no such file" and "no such folder" mean missing, and never for a
// device: whatever else keeps a path from being opened leaves its
// existence unknown.
void KindOfFailure(DWORD error, const std::wstring& fullPath, PlatformTarget* target) {
    target->error = error;
    if ((error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) || IsDevicePath(fullPath)) {
        return;
    }
    target->path = CallPath(fullPath);
    target->kind = IsLinkEntry(target->path) ? PlatformTargetKind::DanglingLink
                                             : PlatformTargetKind::Missing;
}

// What an open handle names; a kind the system will not tell is unknown.
void KindOfOpen(HANDLE handle, const std::wstring& typed, const std::wstring& fullPath,
                PlatformTarget* target) {
    SetLastError(ERROR_SUCCESS);  // a type that is merely unknown leaves no error
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        target->kind = PlatformTargetKind::Device;
        target->path = typed;
        return;
    }
    if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &target->seen)) {
        target->error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_NOT_SUPPORTED;
        return;
    }
    if ((target->seen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        target->kind = PlatformTargetKind::Folder;
        return;
    }
    target->kind = PlatformTargetKind::File;
    target->path = FinalPath(handle, CallPath(fullPath));
}

bool SamePathIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Whether the file at `fullPath` was reached through a link: its final path
// is not the entry's name in its folder's own final path. Where either
// cannot be told it may have been.
bool ReachedThroughLink(HANDLE handle, const std::wstring& fullPath) {
    const std::size_t slash = fullPath.find_last_of(L'\\');
    if (slash == std::wstring::npos) return true;
    const HANDLE folder =
        CreateFileW(fullPath.substr(0, slash + 1).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return true;
    std::wstring expected = FinalPath(folder, L"");
    CloseHandle(folder);
    const std::wstring final = FinalPath(handle, L"");
    if (expected.empty() || final.empty()) return true;
    if (expected.back() != L'\\') expected += L'\\';
    return !SamePathIgnoringCase(final, expected + fullPath.substr(slash + 1));
}

// Whether standard output writes to the file `seen`; `*unknown` when it
// may (see output_identity.h).
bool StandardOutputIs(const BY_HANDLE_FILE_INFORMATION& seen, bool* unknown) {
    const OutputIdentity identity = StandardOutputAgainst(seen);
    *unknown = identity == OutputIdentity::MaybeThatFile;
    return identity == OutputIdentity::ThatFile;
}

}  // namespace

void ExamineOutputPath(const char* path, PlatformTarget* target, PlatformLinkRule mayFollow) {
    const std::wstring typed = CallPath(path);
    const std::wstring fullPath = FullPath(typed);
    if (fullPath.empty()) {
        target->error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_INVALID_NAME;
        return;
    }
    if (IsDevicePath(fullPath)) {
        KindOfDevice(typed, fullPath, target);
        return;
    }
    const HANDLE handle =
        CreateFileW(typed.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        KindOfFailure(GetLastError(), fullPath, target);
        return;
    }
    KindOfOpen(handle, typed, fullPath, target);
    // The system has followed any link on the way; a rule that follows none
    // (an entry that came while the page was written) is kept by refusing a
    // file that was reached through one. The rule hears nothing of owners,
    // which Windows files do not have as POSIX ones do.
    if (target->kind == PlatformTargetKind::File && mayFollow != nullptr &&
        ReachedThroughLink(handle, fullPath) && !mayFollow(PlatformLinkFacts{false, true, true})) {
        target->kind = PlatformTargetKind::Unknown;
        target->error = ERROR_CANT_ACCESS_FILE;
    }
    CloseHandle(handle);
}

bool IsSeenObject(HANDLE handle, const PlatformTarget& target) {
    BY_HANDLE_FILE_INFORMATION now{};
    return GetFileInformationByHandle(handle, &now) && SameIdentity(now, target.seen) &&
           (now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The system follows links as it opens the path: the rule is asked only
// whether a file reached through one may be taken.
PlatformResult PlatformExamineTarget(const char* path, PlatformLinkRule mayFollow,
                                     PlatformTarget** target) {
    *target = new (std::nothrow) PlatformTarget;
    if (*target == nullptr) return {false, ERROR_NOT_ENOUGH_MEMORY};
    ExamineOutputPath(path, *target, mayFollow);
    return {true, 0};
}

PlatformTargetKind PlatformKindOfTarget(const PlatformTarget* target) { return target->kind; }

unsigned long PlatformTargetError(const PlatformTarget* target) { return target->error; }

unsigned long PlatformNoEntryError() { return ERROR_FILE_NOT_FOUND; }

void PlatformReleaseTarget(PlatformTarget* target) { delete target; }

// A link's target cannot be made through the link with the link kept as
// it is: the link would be replaced by the page.
bool PlatformKeepsDanglingLinks() { return false; }

// Asked as the system asks it: an open for writing, which both the
// read-only attribute and the file's access control list may refuse. A
// replacement would ask neither of them of the old file.
unsigned long PlatformWriteRefusal(const PlatformTarget* target) {
    if (target->kind != PlatformTargetKind::File) return 0;
    if ((target->seen.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return ERROR_ACCESS_DENIED;
    const HANDLE handle = CreateFileW(target->path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return 0;
    }
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED ? error : 0;
}

// A replacement takes the old file's access control list, streams and
// attributes (ReplaceFileW): what it cannot keep is a second name.
PlatformFileFacts PlatformFactsOfTarget(const PlatformTarget* target, PlatformInputFile* input) {
    PlatformFileFacts facts{true, true, true, false, false, false};
    if (target->kind != PlatformTargetKind::File) return facts;
    facts.singleLink = target->seen.nNumberOfLinks <= 1;
    BY_HANDLE_FILE_INFORMATION other{};
    facts.standardOutput = StandardOutputIs(target->seen, &facts.standardOutputUnknown);
    facts.input = input != nullptr && IdentityOfHandle(input->handle, &other) &&
                  SameIdentity(other, target->seen);
    return facts;
}
