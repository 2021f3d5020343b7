// What a look-up saw of an output path, links followed by hand, kept so
// that the steps after it act on that very object.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix/path_parts.h"

struct PlatformTarget {
    PlatformTargetKind kind = PlatformTargetKind::Unknown;
    int error = 0;       // why the kind is unknown
    int stream = -1;     // an own stream's descriptor
    std::string path;    // the last link's target: where the page goes
    int folder = -1;     // the folder it lies in, open (-1 when there is none)
    std::string name;    // its name in that folder
    struct stat seen {}; // the entry there, for a file, a device or a folder
    PlatformTarget() = default;
    PlatformTarget(const PlatformTarget&) = delete;
    PlatformTarget& operator=(const PlatformTarget&) = delete;
    ~PlatformTarget();
};

// Fills `target` for `path`, following a link only where `mayFollow` says.
void ExamineOutputPath(const char* path, PlatformLinkRule mayFollow, PlatformTarget* target);

// True when an open descriptor is the object `seen` describes: same device
// and inode.
bool SameObject(int descriptor, const struct stat& seen);
// True when an open descriptor is the object `target` saw: same device,
// inode and kind.
bool IsSeenObject(int descriptor, const PlatformTarget& target);
