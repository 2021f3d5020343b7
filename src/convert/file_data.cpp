#include "convert/file_data.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "convert/heap.h"
#include "platform/platform.h"

namespace {

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();

std::int32_t Refuse(LoadOutcome* outcome, LoadFailure failure, unsigned long systemError = 0) {
    *outcome = {failure, systemError};
    return 0;
}

// Reads exactly `count` bytes and then confirms the end of the file.
LoadOutcome ReadWhole(PlatformInputFile* file, unsigned char* block, std::int32_t count,
                      bool confirmEnd) {
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(count)) {
        const std::int64_t got = PlatformReadInput(file, block + done, count - done);
        if (got < 0) return {LoadFailure::ReadFailed, PlatformLastError()};
        if (got == 0) return {LoadFailure::Changed, 0};
        done += static_cast<std::size_t>(got);
    }
    unsigned char extra = 0;
    if (confirmEnd && PlatformReadInput(file, &extra, 1) != 0) return {LoadFailure::Changed, 0};
    return {LoadFailure::None, 0};
}

}  // namespace

std::int16_t FileExists(const char* path) {
    return PlatformFindEntry(path).found ? 1 : 0;
}

std::int32_t FileSize(const char* path) {
    const PlatformEntry entry = PlatformFindEntry(path);
    if (!entry.found) return 0;
    if (entry.size > static_cast<std::uint64_t>(kLargestCount)) return -1;
    return static_cast<std::int32_t>(entry.size);
}

std::int32_t LoadInput(const char* path, unsigned char** holder, std::int32_t limit,
                       std::int64_t most, LoadOutcome* outcome) {
    const PlatformEntry entry = PlatformFindEntry(path);
    if (!entry.found) return Refuse(outcome, LoadFailure::Missing);
    if (entry.isDirectory) return Refuse(outcome, LoadFailure::Folder);
    std::uint64_t size = entry.size;
    if (limit > 0 && static_cast<std::uint64_t>(limit) < size) size = static_cast<std::uint64_t>(limit);
    if (size > static_cast<std::uint64_t>(std::min(most, kLargestCount))) {
        return Refuse(outcome, LoadFailure::TooLarge);
    }
    PlatformInputFile* file = PlatformOpenInput(path);
    if (file == nullptr) return Refuse(outcome, LoadFailure::Unreadable, PlatformLastError());
    const auto count = static_cast<std::int32_t>(size);
    auto* block = count == 0 ? nullptr
                             : static_cast<unsigned char*>(HeapAllocateZeroed(size + 1));
    if (count > 0 && block != nullptr) PlatformPrepareLargeBlock(block, size + 1);
    const LoadOutcome read = count == 0    ? LoadOutcome{LoadFailure::Empty, 0}
                             : block == nullptr ? LoadOutcome{LoadFailure::NoMemory, 0}
                                                : ReadWhole(file, block, count, limit <= 0);
    PlatformCloseInput(file);
    if (read.failure != LoadFailure::None) {
        std::free(block);
        return Refuse(outcome, read.failure, read.systemError);
    }
    *holder = block;
    *outcome = {};
    return count;
}

std::int32_t LoadFileData(const char* path, unsigned char** holder, std::int32_t limit,
                          const char*) {
    LoadOutcome outcome;
    return LoadInput(path, holder, limit, kLargestCount, &outcome);
}
