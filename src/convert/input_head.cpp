/*
 * Reads the first bytes of an input onto the heap, then serves or finishes the input from them.
 * ReadHead comes first. HeadedSource replays the head before reading the file on, while
 * ReadInputWhole and ReadInputCopy copy the head into a growing block and read the rest after it.
 * The head's `ended` flag tells each of them that a stream has nothing left, so no further read is
 * made.
 */
#include "convert/input_head.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "convert/heap.h"
#include "platform/platform.h"

namespace {

// Fills `bytes` up to `wanted`, or to the end of the input; `*done` is
// what came.
PlatformResult ReadUpTo(PlatformInputFile* file, unsigned char* bytes, std::size_t wanted,
                        std::size_t* done) {
    *done = 0;
    // A platform read may give fewer bytes than asked, so this loops. A read of 0 ends the input,
    // leaving `*done` short with success.
    while (*done < wanted) {
        std::size_t got = 0;
        const PlatformResult read = PlatformReadInput(file, bytes + *done, wanted - *done, &got);
        if (!read.ok) return read;
        if (got == 0) break;
        *done += got;
    }
    return {true, 0};
}

// Grows the block to hold at least `needed` bytes, doubling as it goes.
bool Grow(unsigned char** block, std::size_t* capacity, std::size_t needed) {
    if (needed <= *capacity) return true;
    // At least 64 KiB, then doubled until it fits: from 0, a `needed` of 196608 goes 65536,
    // 131072, 262144.
    std::size_t size = std::max<std::size_t>(*capacity * 2, 64 * 1024);
    while (size < needed) size *= 2;
    auto* grown = static_cast<unsigned char*>(HeapResize(*block, size));
    if (grown == nullptr) return false;
    *block = grown;
    *capacity = size;
    return true;
}

}  // namespace

InputHead::~InputHead() { std::free(bytes); }

LoadOutcome ReadHead(PageInput* input, InputHead* head) {
    std::size_t wanted = kSignatureBytes;
    if (!input->stream) wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(input->size));
    std::free(head->bytes);
    // At least one byte, so a `wanted` of 0 still gets a block and is not taken for want of
    // memory.
    head->bytes = static_cast<unsigned char*>(HeapAllocate(std::max<std::size_t>(wanted, 1)));
    head->count = 0;
    if (head->bytes == nullptr) return {LoadFailure::NoMemory, 0};
    std::size_t got = 0;
    const PlatformResult read = ReadUpTo(input->file, head->bytes, wanted, &got);
    if (!read.ok) return {LoadFailure::ReadFailed, read.error};
    head->count = got;
    // A file is never marked ended here, so later readers keep reading it and can find it longer
    // or shorter than its size.
    head->ended = input->stream && head->count < wanted;
    if (head->ended && head->count == 0) return {LoadFailure::Empty, 0};
    return {};
}

std::int64_t HeadedSource::Read(unsigned char* bytes, std::size_t count, unsigned long* error) {
    if (taken_ < head_.count) {
        // Gives only what is left of the head, even when more was asked; later reads go to the
        // file unless the head ended it.
        const std::size_t taken = std::min(count, head_.count - taken_);
        std::memcpy(bytes, head_.bytes + taken_, taken);
        taken_ += taken;
        return static_cast<std::int64_t>(taken);
    }
    if (head_.ended) return 0;
    std::size_t got = 0;
    const PlatformResult read = PlatformReadInput(file_, bytes, count, &got);
    if (!read.ok) {
        *error = read.error;
        return -1;
    }
    return static_cast<std::int64_t>(got);
}

const unsigned char* HeadedSource::Take(std::size_t count) {
    // Never reads the file: a count larger than what is left of the head gives null.
    if (head_.count - taken_ < count) return nullptr;
    const unsigned char* bytes = head_.bytes + taken_;
    taken_ += count;
    return bytes;
}

LoadOutcome ReadInputWhole(PageInput* input, const InputHead& head, std::int64_t most,
                            unsigned char** bytes, std::int64_t* count, std::int64_t* taken) {
    constexpr std::size_t kStep = 64 * 1024;
    unsigned char* block = nullptr;
    std::size_t capacity = 0, used = head.count;
    LoadOutcome outcome;
    if (!Grow(&block, &capacity, used + kStep)) outcome.failure = LoadFailure::NoMemory;
    if (block != nullptr) std::memcpy(block, head.bytes, head.count);
    // The head alone can pass `most`. With `most` 100000 and a 131072-byte head, TooLarge comes
    // before any further read.
    if (static_cast<std::int64_t>(used) > most) outcome.failure = LoadFailure::TooLarge;
    for (bool ended = head.ended; outcome.failure == LoadFailure::None && !ended;) {
        std::size_t got = 0;
        const PlatformResult read = ReadUpTo(input->file, block + used, kStep, &got);
        if (read.ok) {
            used += got;
        } else {
            outcome = {LoadFailure::ReadFailed, read.error};
        }
        // ReadUpTo fills the whole step unless the input ended, so a short step is the end.
        ended = !read.ok || got < kStep;
        if (static_cast<std::int64_t>(used) > most) outcome.failure = LoadFailure::TooLarge;
        if (!ended && !Grow(&block, &capacity, used + kStep)) outcome.failure = LoadFailure::NoMemory;
    }
    if (taken != nullptr) *taken = static_cast<std::int64_t>(used);
    if (outcome.failure != LoadFailure::None) {
        std::free(block);
        return outcome;
    }
    *bytes = block;
    *count = static_cast<std::int64_t>(used);
    return outcome;
}

LoadOutcome ReadInputCopy(PageInput* input, const InputHead& head, std::int64_t most,
                          unsigned char** bytes, std::int64_t* count, std::int64_t* taken) {
    unsigned char* block = nullptr;
    std::int64_t used = 0;
    LoadOutcome read = ReadInputWhole(input, head, most, &block, &used, taken);
    if (!input->stream) {
        const bool grown = read.failure == LoadFailure::TooLarge;
        // A file whose look-up size was 1000 but which read 1200 bytes changed meanwhile; TooLarge
        // here means it grew past `most`.
        const bool cut = read.failure == LoadFailure::None && used != input->size;
        if (grown || cut) read = {LoadFailure::Changed, 0};
        if (read.failure == LoadFailure::None) read = ConfirmUnchanged(*input);
    }
    if (read.failure != LoadFailure::None) {
        std::free(block);
        return read;
    }
    *bytes = block;
    *count = used;
    return read;
}
