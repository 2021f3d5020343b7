// The real POSIX file layer under other names, and wrappers in its place that
// fail where Faults() says.
#include "fault/faulty_files.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"

#define PlatformFindEntry RealPlatformFindEntry
#define PlatformTargetKind RealPlatformTargetKind
#define PlatformCreateTempBeside RealPlatformCreateTempBeside
#define PlatformReplaceFile RealPlatformReplaceFile
#include "platform/posix/files.cpp"
#undef PlatformFindEntry
#undef PlatformTargetKind
#undef PlatformCreateTempBeside
#undef PlatformReplaceFile

FaultPlan& Faults() {
    static FaultPlan plan;
    return plan;
}

PlatformEntry PlatformFindEntry(const char* path) {
    PlatformEntry entry = RealPlatformFindEntry(path);
    if (entry.found && !entry.isDirectory) entry.size += Faults().sizeShrunkBy;
    return entry;
}

PlatformTarget PlatformTargetKind(const char* path) { return RealPlatformTargetKind(path); }

// The temporary file is really made, so the tests can see it go again; the
// stream handed back writes to a full device instead.
std::FILE* PlatformCreateTempBeside(const char* target, std::string* tempPath) {
    if (Faults().fault == FileFault::Create) return nullptr;
    std::FILE* real = RealPlatformCreateTempBeside(target, tempPath);
    if (real == nullptr || (Faults().fault != FileFault::Write && Faults().fault != FileFault::Close)) {
        return real;
    }
    std::fclose(real);
    std::FILE* full = std::fopen("/dev/full", "wb");
    // Unbuffered, the first write fails; buffered, a short text fails only
    // when closing flushes it.
    if (Faults().fault == FileFault::Write) std::setvbuf(full, nullptr, _IONBF, 0);
    return full;
}

bool PlatformReplaceFile(const char* from, const char* to) {
    if (Faults().fault == FileFault::Rename) return false;
    return RealPlatformReplaceFile(from, to);
}
