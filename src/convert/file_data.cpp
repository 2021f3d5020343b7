#include "convert/file_data.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "convert/heap.h"
#include "platform/platform.h"

namespace {

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();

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

// The bytes to read of a file of `size`: the whole file, or its first
// `limit` bytes. False when that is more than `most` allows.
bool SizeFor(std::uint64_t size, std::int32_t limit, std::int64_t most, PageInput* input) {
    input->limited = limit > 0 && static_cast<std::uint64_t>(limit) < size;
    if (input->limited) size = static_cast<std::uint64_t>(limit);
    if (size > static_cast<std::uint64_t>(std::min(most, kLargestCount))) return false;
    input->size = static_cast<std::int64_t>(size);
    return true;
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

LoadOutcome OpenInput(const char* path, std::int32_t limit, std::int64_t most, PageInput* input) {
    const PlatformEntry entry = PlatformFindEntry(path);
    if (!entry.found) return {LoadFailure::Missing, 0};
    if (entry.isDirectory) return {LoadFailure::Folder, 0};
    PageInput sized;
    if (!SizeFor(entry.size, limit, most, &sized)) return {LoadFailure::TooLarge, 0};
    PlatformInputFile* file = PlatformOpenInput(path);
    if (file == nullptr) return {LoadFailure::Unreadable, PlatformLastError()};
    // The open file's own size, where it tells one: a link's entry may not.
    std::uint64_t opened = 0;
    if (PlatformInputSize(file, &opened) && !SizeFor(opened, limit, most, &sized)) {
        PlatformCloseInput(file);
        return {LoadFailure::TooLarge, 0};
    }
    if (sized.size == 0) {
        PlatformCloseInput(file);
        return {LoadFailure::Empty, 0};
    }
    *input = {file, sized.size, sized.limited};
    return {};
}

void CloseInput(PageInput* input) {
    if (input->file != nullptr) PlatformCloseInput(input->file);
    input->file = nullptr;
}

LoadOutcome ReadAll(PageInput* input, unsigned char** bytes) {
    const auto size = static_cast<std::size_t>(input->size);
    auto* block = static_cast<unsigned char*>(HeapAllocateZeroed(size + 1));
    if (block == nullptr) return {LoadFailure::NoMemory, 0};
    PlatformPrepareLargeBlock(block, size + 1);
    const LoadOutcome read =
        ReadWhole(input->file, block, static_cast<std::int32_t>(size), !input->limited);
    if (read.failure != LoadFailure::None) {
        std::free(block);
        return read;
    }
    *bytes = block;
    return read;
}

std::int64_t FileSource::Read(unsigned char* bytes, std::size_t count, unsigned long* error) {
    const std::int64_t got = PlatformReadInput(file_, bytes, count);
    if (got < 0) *error = PlatformLastError();
    return got;
}

std::int32_t LoadFileData(const char* path, unsigned char** holder, std::int32_t limit,
                          const char*) {
    PageInput input;
    if (OpenInput(path, limit, kLargestCount, &input).failure != LoadFailure::None) return 0;
    const LoadOutcome read = ReadAll(&input, holder);
    CloseInput(&input);
    return read.failure == LoadFailure::None ? static_cast<std::int32_t>(input.size) : 0;
}
