// The first bytes of an input, read before anything is written: they tell
// its type where its name gives none, and show an empty stream, or one that
// ends within them and so is known to the byte, before a page begins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "convert/file_data.h"
#include "convert/image_signature.h"
#include "convert/page_stream.h"

// The bytes live on the heap, sized for what the input can give: a short
// file's head touches no more memory than the file holds, and no caller
// carries the whole head on its stack.
struct InputHead {
    InputHead() = default;
    InputHead(const InputHead&) = delete;
    InputHead& operator=(const InputHead&) = delete;
    ~InputHead();

    unsigned char* bytes = nullptr;
    std::size_t count = 0;
    bool ended = false;  // the input ended within them (a stream's only)
};

// Reads up to kSignatureBytes (no more than a file's `size`); an empty
// stream fails as an empty file does.
[[nodiscard]] LoadOutcome ReadHead(PageInput* input, InputHead* head);

// The head's bytes, then the rest of the input as it comes.
class HeadedSource : public ByteSource {
public:
    HeadedSource(const InputHead& head, PlatformInputFile* file) : head_(head), file_(file) {}
    std::int64_t Read(unsigned char* bytes, std::size_t count, unsigned long* error) override;
    const unsigned char* Take(std::size_t count) override;

private:
    const InputHead& head_;
    PlatformInputFile* file_;
    std::size_t taken_ = 0;
};

// The input read to its end into a new block (released with std::free) that
// starts with the head: where the page's size must be known before the
// page is written. TooLarge as soon as it passes `most` bytes; `taken`, where
// given, then says how many bytes were read.
[[nodiscard]] LoadOutcome ReadInputWhole(PageInput* input, const InputHead& head,
                                          std::int64_t most, unsigned char** bytes,
                                          std::int64_t* count, std::int64_t* taken = nullptr);
// The same, for a copy that stands in for the input while its page is
// written: a file must be, when read, what it was when opened. One that grew
// past `most`, ended short or was changed meanwhile is Changed; any other
// failure (no memory, a failed read) is its own. `taken` as for
// ReadInputWhole: a stream's bytes read when it passed `most`.
[[nodiscard]] LoadOutcome ReadInputCopy(PageInput* input, const InputHead& head,
                                        std::int64_t most, unsigned char** bytes,
                                        std::int64_t* count, std::int64_t* taken = nullptr);
