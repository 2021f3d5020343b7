// What a look-up saw of an output path on Windows, kept so that the steps
// after it act on that very object.
#pragma once

#include <windows.h>

#include <string>

#include "platform/platform.h"

struct PlatformTarget {
    PlatformTargetKind kind = PlatformTargetKind::Unknown;
    DWORD error = ERROR_SUCCESS;  // why the kind is unknown
    // Where the page goes, ready for a file call: a file's final path (links
    // resolved), otherwise the full path as typed; a device's as typed.
    std::wstring path;
    BY_HANDLE_FILE_INFORMATION seen{};  // a file's identity and attributes
};

// Fills `target` for `path` (UTF-8).
void ExamineOutputPath(const char* path, PlatformTarget* target,
                       PlatformLinkRule mayFollow = nullptr);

// True when an open handle is the file `target` saw: same volume and index.
bool IsSeenObject(HANDLE handle, const PlatformTarget& target);
