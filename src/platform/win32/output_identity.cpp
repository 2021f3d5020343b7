/*
 * Tells whether standard output is a disk file with the identity in `seen`. Where the handle gives
 * volume and index, both are compared. Otherwise the index alone is asked of the native call,
 * which can only rule a file out.
 */
#include "platform/win32/output_identity.h"

#include <winternl.h>

#include <cstdint>

#include "platform/win32/file_identity.h"

OutputIdentity StandardOutputAgainst(const BY_HANDLE_FILE_INFORMATION& seen) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return OutputIdentity::NotThatFile;
    // A console or a pipe is never that file, whatever identity it might report.
    if (GetFileType(output) != FILE_TYPE_DISK) return OutputIdentity::NotThatFile;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(output, &information)) {
        return SameIdentity(information, seen) ? OutputIdentity::ThatFile : OutputIdentity::NotThatFile;
    }
    // With no volume to compare, a matching index, or a query that fails, leaves the answer open.
    FILE_INTERNAL_INFORMATION index{};
    IO_STATUS_BLOCK status{};
    const bool indexed =
        NtQueryInformationFile(output, &status, &index, sizeof index, FileInternalInformation) >= 0;
    // The index is rebuilt from its two halves: high 0x1 and low 0x2 give 0x100000002.
    const auto seenIndex = static_cast<LONGLONG>((static_cast<std::uint64_t>(seen.nFileIndexHigh) << 32) |
                                                 seen.nFileIndexLow);
    return !indexed || index.IndexNumber.QuadPart == seenIndex ? OutputIdentity::MaybeThatFile
                                                               : OutputIdentity::NotThatFile;
}
