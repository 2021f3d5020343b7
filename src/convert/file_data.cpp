#include "convert/file_data.h"

#include <algorithm>
#include <cstdlib>

#include "convert/heap.h"
#include "convert/largest_count.h"
#include "platform/platform.h"

namespace {

// Reads exactly `count` bytes and then confirms the end of the file.
LoadOutcome ReadExactly(PlatformInputFile* file, unsigned char* block, std::int32_t count,
                      bool confirmEnd) {
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(count)) {
        std::size_t got = 0;
        const PlatformResult read = PlatformReadInput(file, block + done, count - done, &got);
        if (!read.ok) return {LoadFailure::ReadFailed, read.error};
        if (got == 0) return {LoadFailure::Changed, 0};
        done += got;
    }
    if (!confirmEnd) return {LoadFailure::None, 0};
    // A failed read there is as good as a byte more: the end is not sure.
    unsigned char extra = 0;
    std::size_t got = 0;
    const PlatformResult read = PlatformReadInput(file, &extra, 1, &got);
    return {read.ok && got == 0 ? LoadFailure::None : LoadFailure::Changed, 0};
}

// No entry has the empty name, whatever the system would make of it.
PlatformEntry FindEntry(const char* path) {
    if (path == nullptr || path[0] == '\0') return {false, false, 0};
    return PlatformFindEntry(path);
}

// Reads the whole input into a new block followed by one zero byte
// (released with std::free) and, unless it is limited, confirms that the
// file ends there.
LoadOutcome ReadAll(PageInput* input, unsigned char** bytes) {
    const auto size = static_cast<std::size_t>(input->size);
    auto* block = static_cast<unsigned char*>(HeapAllocateZeroed(size + 1));
    if (block == nullptr) return {LoadFailure::NoMemory, 0};
    PlatformPrepareLargeBlock(block, size + 1);
    const LoadOutcome read =
        ReadExactly(input->file, block, static_cast<std::int32_t>(size), !input->limited);
    if (read.failure != LoadFailure::None) {
        std::free(block);
        return read;
    }
    *bytes = block;
    return read;
}

}  // namespace

std::int16_t FileExists(const char* path) {
    return FindEntry(path).found ? 1 : 0;
}

std::int32_t FileSize(const char* path) {
    const PlatformEntry entry = FindEntry(path);
    if (!entry.found) return 0;
    if (entry.size > static_cast<std::uint64_t>(kLargestCount)) return -1;
    return static_cast<std::int32_t>(entry.size);
}

namespace {

// The checks that follow the open: a pipe's length shows only as it is
// read, a file's or a device's is known now.
LoadOutcome Admit(PlatformInputFile* file, std::int32_t limit, std::int64_t most, PageInput* input) {
    if (PlatformInputIsTerminal(file)) return {LoadFailure::Terminal, 0};
    // The open file's own size: a link's directory entry may give its own.
    PlatformFileStamp stamp{};
    const PlatformResult stamped = PlatformStampInput(file, &stamp);
    if (!stamped.ok) return {LoadFailure::Unreadable, stamped.error};
    if (stamp.folder) return {LoadFailure::Folder, 0};
    if (stamp.piped) {
        *input = {file, 0, false, stamp, true};
        return {};
    }
    // Only what lies past the read position is the input.
    const std::uint64_t position = PlatformInputPosition(file);
    std::uint64_t size = position < stamp.size ? stamp.size - position : 0;
    const bool limited = limit > 0 && static_cast<std::uint64_t>(limit) < size;
    if (limited) size = static_cast<std::uint64_t>(limit);
    if (most >= 0 && size > static_cast<std::uint64_t>(std::min(most, kLargestCount))) {
        return {LoadFailure::TooLarge, 0};
    }
    if (size == 0) return {LoadFailure::Empty, 0};
    *input = {file, static_cast<std::int64_t>(size), limited, stamp, false};
    return {};
}

// Keeps the file when it is admitted, else releases it.
LoadOutcome AdmitOrClose(PlatformInputFile* file, std::int32_t limit, std::int64_t most,
                         PageInput* input) {
    const LoadOutcome outcome = Admit(file, limit, most, input);
    if (outcome.failure != LoadFailure::None) PlatformCloseInput(file);
    return outcome;
}

}  // namespace

// Opened first, looked up only when that fails: the usual input costs one
// call less, and the look-up tells a missing file and a folder apart.
LoadOutcome OpenInput(const char* path, std::int32_t limit, std::int64_t most, PageInput* input) {
    PlatformInputFile* file = nullptr;
    const PlatformResult opened = PlatformOpenInput(path, &file);
    if (!opened.ok) {
        const PlatformEntry entry = FindEntry(path);
        if (!entry.found) return {LoadFailure::Missing, 0};
        if (entry.isDirectory) return {LoadFailure::Folder, 0};
        return {LoadFailure::Unreadable, opened.error};
    }
    return AdmitOrClose(file, limit, most, input);
}

LoadOutcome OpenStandardInput(std::int32_t limit, std::int64_t most, PageInput* input) {
    PlatformInputFile* file = nullptr;
    const PlatformResult opened = PlatformOpenStandardInput(&file);
    if (!opened.ok) return {LoadFailure::Unreadable, opened.error};
    return AdmitOrClose(file, limit, most, input);
}

LoadOutcome ConfirmUnchanged(const PageInput& input) {
    if (input.stream) return {};
    PlatformFileStamp now{};
    const PlatformResult stamped = PlatformStampInput(input.file, &now);
    if (!stamped.ok) return {LoadFailure::ReadFailed, stamped.error};
    const PlatformFileStamp& before = input.stamp;
    const bool same = now.size == before.size && now.modified == before.modified &&
                      now.changed == before.changed;
    return {same ? LoadFailure::None : LoadFailure::Changed, 0};
}

void CloseInput(PageInput* input) {
    if (input->file != nullptr) PlatformCloseInput(input->file);
    input->file = nullptr;
}

std::int64_t FileSource::Read(unsigned char* bytes, std::size_t count, unsigned long* error) {
    std::size_t got = 0;
    const PlatformResult read = PlatformReadInput(file_, bytes, count, &got);
    if (!read.ok) {
        *error = read.error;
        return -1;
    }
    return static_cast<std::int64_t>(got);
}

std::int32_t LoadFileData(const char* path, unsigned char** holder, std::int32_t limit,
                          const char*) {
    PageInput input;
    if (OpenInput(path, limit, kLargestCount, &input).failure != LoadFailure::None) return 0;
    // The block is sized before it is filled: a stream tells no size.
    if (input.stream) {
        CloseInput(&input);
        return 0;
    }
    const LoadOutcome read = ReadAll(&input, holder);
    CloseInput(&input);
    return read.failure == LoadFailure::None ? static_cast<std::int32_t>(input.size) : 0;
}
