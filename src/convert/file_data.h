// Directory look-ups and whole-file loading.
#pragma once

#include <cstdint>

#include "convert/page_stream.h"
#include "platform/platform.h"

// Why an input file gave no bytes.
enum class LoadFailure {
    None,
    Missing,     // no such entry
    Folder,      // a folder, not a file
    Empty,       // no bytes
    TooLarge,    // more than a signed 32-bit count, or more than the page can hold
    Unreadable,  // it cannot be opened (the system error says why)
    ReadFailed,  // reading it failed part way (the system error says why)
    Changed,     // it has more or fewer bytes than its look-up said
    NoMemory,    // no memory to hold it
    Terminal,    // a terminal, which would wait for bytes typed by hand
};

struct LoadOutcome {
    LoadFailure failure = LoadFailure::None;
    unsigned long systemError = 0;  // for Unreadable and ReadFailed
};

// An input file, open, with the size its look-up gave.
struct PageInput {
    PlatformInputFile* file = nullptr;
    std::int64_t size = 0;
    bool limited = false;  // only its first `size` bytes are wanted
    PlatformFileStamp stamp{};  // what the system said of it once opened
    // A pipe, a FIFO or a socket: `size` means nothing, its length shows
    // only at its end, and its limit is checked as its bytes arrive.
    bool stream = false;
};
// Looks the file up and opens it: refused when missing, a folder, a
// terminal, larger than `most` (before anything is read), unreadable or
// empty. `limit` > 0 takes only the file's first bytes; `most` < 0 admits
// a file of any size. A stream is opened whatever it will hold.
[[nodiscard]] LoadOutcome OpenInput(const char* path, std::int32_t limit, std::int64_t most,
                                    PageInput* input);
// Standard input, as OpenInput opens a file: a file redirected to it is
// read as that file is, from where its read position stands.
[[nodiscard]] LoadOutcome OpenStandardInput(std::int32_t limit, std::int64_t most,
                                            PageInput* input);
void CloseInput(PageInput* input);
// Changed when the system says the file was written to since it was opened
// (its size, modification or change time differ): a page read meanwhile
// may mix old and new bytes. A stream has nothing to compare and passes.
[[nodiscard]] LoadOutcome ConfirmUnchanged(const PageInput& input);

// An open input file as a source of bytes.
class FileSource : public ByteSource {
public:
    explicit FileSource(PlatformInputFile* file) : file_(file) {}
    std::int64_t Read(unsigned char* bytes, std::size_t count, unsigned long* error) override;

private:
    PlatformInputFile* file_;
};

// Kept for the documented interface and tested; not called by the program.
// 1 when the path names a directory entry (a link that leads nowhere
// included; wildcards match only when no entry has the exact name), else 0.
std::int16_t FileExists(const char* path);
// The entry's size; 0 when nothing is found, -1 when the size does not fit a
// signed 32-bit count.
std::int32_t FileSize(const char* path);
// Loads the file's bytes (at most `limit` when limit > 0) into a new block
// followed by one zero byte, which the (null) holder takes. Gives the count;
// 0 means nothing was loaded and the holder stays null. Without a limit the
// file must end where its look-up said: a file that grew or shrank loads
// nothing. The mode text is accepted for compatibility: files are always
// read as bytes.
std::int32_t LoadFileData(const char* path, unsigned char** holder, std::int32_t limit,
                          const char* mode);
