// The real POSIX file layer, with the system calls under the output files,
// the directory look-up, the input's reads and stamps and the heap made to
// fail where Faults() says.
#include "fault/faulty_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "convert/heap.h"
#include "platform/platform.h"
#include "platform/posix/system_calls.h"

// The linker sends every call of these three from outside the real file
// layer's own object to the faulty version here, and the real name to the
// real function (--wrap in tests/CMakeLists.txt, which lists the same three
// symbols; a name that does not match leaves a symbol undefined, so the test
// does not link).
PlatformEntry RealPlatformFindEntry(const char* path) __asm__("__real__Z17PlatformFindEntryPKc");
PlatformResult RealPlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count,
                                     std::size_t* got)
    __asm__("__real__Z17PlatformReadInputP17PlatformInputFilePvmPm");
PlatformResult RealPlatformStampInput(PlatformInputFile* file, PlatformFileStamp* stamp)
    __asm__("__real__Z18PlatformStampInputP17PlatformInputFileP17PlatformFileStamp");
PlatformEntry FaultyFindEntry(const char* path) __asm__("__wrap__Z17PlatformFindEntryPKc");
PlatformResult FaultyReadInput(PlatformInputFile* file, void* bytes, std::size_t count,
                               std::size_t* got)
    __asm__("__wrap__Z17PlatformReadInputP17PlatformInputFilePvmPm");
PlatformResult FaultyStampInput(PlatformInputFile* file, PlatformFileStamp* stamp)
    __asm__("__wrap__Z18PlatformStampInputP17PlatformInputFileP17PlatformFileStamp");

FaultPlan& Faults() {
    static FaultPlan plan;
    return plan;
}

PlatformEntry FaultyFindEntry(const char* path) {
    PlatformEntry entry = RealPlatformFindEntry(path);
    if (entry.found && !entry.isDirectory) {
        entry.size = static_cast<std::uint64_t>(static_cast<std::int64_t>(entry.size) + Faults().sizeError);
    }
    return entry;
}

PlatformResult FaultyStampInput(PlatformInputFile* file, PlatformFileStamp* stamp) {
    const PlatformResult stamped = RealPlatformStampInput(file, stamp);
    if (!stamped.ok) return stamped;
    FaultPlan& plan = Faults();
    stamp->size = static_cast<std::uint64_t>(static_cast<std::int64_t>(stamp->size) + plan.sizeError);
    ++plan.stampsSoFar;
    if (plan.stampChangesFrom != 0 && plan.stampsSoFar >= plan.stampChangesFrom) ++stamp->modified;
    return stamped;
}

// Reads fail with an I/O error once `readsFailAfter` bytes have been read.
PlatformResult FaultyReadInput(PlatformInputFile* file, void* bytes, std::size_t count,
                               std::size_t* got) {
    FaultPlan& plan = Faults();
    *got = 0;
    if (plan.readsFailAfter >= 0 && plan.bytesRead >= plan.readsFailAfter) return {false, EIO};
    const PlatformResult read = RealPlatformReadInput(file, bytes, count, got);
    plan.bytesRead += static_cast<std::int64_t>(*got);
    return read;
}

namespace {

int Refused(int error) {
    errno = error;
    return -1;
}

bool AllocationFails() {
    return ++Faults().allocationsSoFar == Faults().failingAllocation;
}

}  // namespace

// Only new files are refused: the in-place fallback opens without O_CREAT.
int SystemOpenAt(int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0) {
        if (Faults().fault == FileFault::Create) return Refused(ENOSPC);
        if (Faults().fault == FileFault::CreateDenied) return Refused(EACCES);
    }
    return openat(folder, name, flags, mode);
}

int SystemSync(int descriptor) {
    return Faults().fault == FileFault::Sync ? Refused(EIO) : fsync(descriptor);
}

ssize_t SystemWrite(int descriptor, const void* bytes, size_t count) {
    if (Faults().fault == FileFault::Write) return Refused(ENOSPC);
    return write(descriptor, bytes, count);
}

int SystemClose(int descriptor) {
    const int closed = close(descriptor);
    return Faults().fault == FileFault::Close ? Refused(EIO) : closed;
}

int SystemRenameAt(int fromFolder, const char* from, int toFolder, const char* to, bool replace) {
    if (Faults().fault == FileFault::Rename) return Refused(EXDEV);
    return renameat2(fromFolder, from, toFolder, to, replace ? 0 : RENAME_NOREPLACE);
}

void* HeapAllocate(std::size_t size) { return AllocationFails() ? nullptr : std::malloc(size); }

void* HeapAllocateZeroed(std::size_t size) {
    return AllocationFails() ? nullptr : std::calloc(size, 1);
}

void* HeapResize(void* block, std::size_t size) {
    return AllocationFails() ? nullptr : std::realloc(block, size);
}
