#include "convert/inline_image.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include "convert/heap.h"
#include "convert/base64.h"
#include "convert/file_data.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"
#include "platform/platform.h"

namespace {

const char kHead[] = "<html><head></head><body>\r\n";
const char kLabel[] = "File: ";
const char kOpeningBeforeAlt[] = "<p>\r\n<img alt=\"Inline image: ";
const char kOpeningAfterAlt[] = "\" src=\"data:image/";
const char kEncodingLabel[] = ";base64,";
const char kTail[] = "\"/>\r\n</body></html>\r\n";

// The pieces that the block holds besides the Base64 text, HTML-escaped.
struct EscapedPieces {
    char* type = nullptr;
    char* name = nullptr;
    char* alt = nullptr;
};

// HTML-escaped, then in the bytes the platform gives names in the page.
char* EscapeForPage(const char* text) {
    char* escaped = EscapeHtml(text);
    if (escaped == nullptr) return nullptr;
    const std::string bytes = PlatformPageText(escaped);
    std::free(escaped);
    char* page = nullptr;
    return AppendText(&page, bytes.c_str(), 0);
}

void Release(EscapedPieces* pieces) {
    FreeAndNull(&pieces->type);
    FreeAndNull(&pieces->name);
    FreeAndNull(&pieces->alt);
}

// Stops at the first failed append, which has already released the block.
bool AppendAll(char** block, std::initializer_list<const char*> pieces) {
    for (const char* piece : pieces) {
        if (AppendText(block, piece, 0) == nullptr) return false;
    }
    return true;
}

bool FitsCount(const EscapedPieces& pieces, std::int64_t count, std::int32_t width) {
    if (count > std::numeric_limits<std::int32_t>::max()) return false;
    const std::int64_t fixed = sizeof kHead + sizeof kLabel + sizeof kOpeningBeforeAlt +
                               sizeof kOpeningAfterAlt + sizeof kEncodingLabel + sizeof kTail;
    const std::int64_t total = fixed + static_cast<std::int64_t>(std::strlen(pieces.type)) +
                               static_cast<std::int64_t>(std::strlen(pieces.name)) +
                               static_cast<std::int64_t>(std::strlen(pieces.alt)) +
                               Base64TextSize(static_cast<std::int32_t>(count), width);
    return total <= std::numeric_limits<std::int32_t>::max();
}

// The block around the Base64 text: the text's own buffer grows to hold the
// prefix in front and the tail behind, so the text and the block never stand
// in memory side by side. Null, with both left to the caller, without memory.
char* WrapBase64(char** prefix, char** base64) {
    const std::size_t prefixLength = std::strlen(*prefix);
    const std::size_t textLength = std::strlen(*base64);
    const std::size_t total = prefixLength + textLength + sizeof kTail;
    char* block = static_cast<char*>(HeapResize(*base64, total));
    if (block == nullptr) return nullptr;
    *base64 = nullptr;
    std::memmove(block + prefixLength, block, textLength);
    std::memcpy(block, *prefix, prefixLength);
    std::memcpy(block + prefixLength + textLength, kTail, sizeof kTail);
    FreeAndNull(prefix);
    return block;
}

// Encodes the data and finishes the block; the data is released first. Null
// when the encoder or the block gets no memory: a page without its image is
// no page.
char* FinishBlock(char** prefix, unsigned char** data, std::int32_t count, std::int32_t width) {
    char* base64 = nullptr;
    EncodeString64(*data, &base64, count, width, 1);
    std::free(*data);
    *data = nullptr;
    char* block = base64 == nullptr ? nullptr : WrapBase64(prefix, &base64);
    FreeAndNull(&base64);
    return block;
}

// The largest input whose page still fits a signed 32-bit size.
std::int64_t LargestInput(const EscapedPieces& pieces, std::int32_t width) {
    std::int64_t fits = 0, fails = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    while (fails - fits > 1) {
        const std::int64_t middle = fits + (fails - fits) / 2;
        (FitsCount(pieces, middle, width) ? fits : fails) = middle;
    }
    return fits;
}

PageOutcome Failed(LoadFailure failure, unsigned long systemError = 0) {
    return {nullptr, {failure, systemError}, 0};
}

}  // namespace

PageOutcome MakeInlineImage(const char* path, std::int32_t width) {
    if (path == nullptr || path[0] == '\0') return Failed(LoadFailure::Missing);
    EscapedPieces pieces;
    pieces.type = EscapeForPage(GetImageType(path));
    pieces.name = EscapeForPage(GetFileName(path));
    pieces.alt = EscapeForPage(path);
    if (pieces.type == nullptr || pieces.name == nullptr || pieces.alt == nullptr) {
        Release(&pieces);
        return Failed(LoadFailure::NoMemory);
    }
    const std::int64_t most = LargestInput(pieces, width);
    PageOutcome outcome{nullptr, {}, most};
    unsigned char* data = nullptr;
    const std::int32_t count = LoadInput(path, &data, 0, most, &outcome.load);
    char* prefix = nullptr;
    if (count > 0 && AppendAll(&prefix, {kHead, kLabel, pieces.name, kOpeningBeforeAlt, pieces.alt,
                                         kOpeningAfterAlt, pieces.type, kEncodingLabel})) {
        outcome.block = FinishBlock(&prefix, &data, count, width);
    }
    if (count > 0 && outcome.block == nullptr) outcome.load = {LoadFailure::NoMemory, 0};
    std::free(data);
    FreeAndNull(&prefix);
    Release(&pieces);
    return outcome;
}

char* BuildInlineImage(const char* path, std::int32_t width) {
    return MakeInlineImage(path, width).block;
}
