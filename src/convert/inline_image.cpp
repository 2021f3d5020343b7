#include "convert/inline_image.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "convert/base64.h"
#include "convert/file_data.h"
#include "convert/path_names.h"
#include "convert/text_ops.h"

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

bool FitsCount(const EscapedPieces& pieces, std::int32_t count, std::int32_t width) {
    const std::int64_t fixed = sizeof kHead + sizeof kLabel + sizeof kOpeningBeforeAlt +
                               sizeof kOpeningAfterAlt + sizeof kEncodingLabel + sizeof kTail;
    const std::int64_t total = fixed + static_cast<std::int64_t>(std::strlen(pieces.type)) +
                               static_cast<std::int64_t>(std::strlen(pieces.name)) +
                               static_cast<std::int64_t>(std::strlen(pieces.alt)) +
                               Base64TextSize(count, width);
    return total <= std::numeric_limits<std::int32_t>::max();
}

// The block around the Base64 text: the text's own buffer grows to hold the
// prefix in front and the tail behind, so the text and the block never stand
// in memory side by side. Null, with both left to the caller, without memory.
char* WrapBase64(char** prefix, char** base64) {
    const std::size_t prefixLength = std::strlen(*prefix);
    const std::size_t textLength = std::strlen(*base64);
    const std::size_t total = prefixLength + textLength + sizeof kTail;
    char* block = static_cast<char*>(std::realloc(*base64, total));
    if (block == nullptr) return nullptr;
    *base64 = nullptr;
    std::memmove(block + prefixLength, block, textLength);
    std::memcpy(block, *prefix, prefixLength);
    std::memcpy(block + prefixLength + textLength, kTail, sizeof kTail);
    FreeAndNull(prefix);
    return block;
}

// Encodes the data and finishes the block; the data is released first. An
// encoder without memory leaves the Base64 part empty.
char* FinishBlock(char** prefix, unsigned char** data, std::int32_t count, std::int32_t width) {
    char* base64 = nullptr;
    EncodeString64(*data, &base64, count, width, 1);
    std::free(*data);
    *data = nullptr;
    char* block = nullptr;
    if (base64 == nullptr || base64[0] == '\0') {
        block = AppendText(prefix, kTail, 0);
        *prefix = nullptr;
    } else {
        block = WrapBase64(prefix, &base64);
    }
    FreeAndNull(&base64);
    return block;
}

}  // namespace

char* BuildInlineImage(const char* path, std::int32_t width) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    EscapedPieces pieces;
    pieces.type = EscapeHtml(GetImageType(path));
    unsigned char* data = nullptr;
    const std::int32_t count = LoadFileData(path, &data, 0, "rb");
    if (count <= 0) {
        Release(&pieces);
        return nullptr;
    }
    pieces.name = EscapeHtml(GetFileName(path));
    pieces.alt = EscapeHtml(path);

    char* prefix = nullptr;
    char* block = nullptr;
    if (pieces.type != nullptr && pieces.name != nullptr && pieces.alt != nullptr &&
        FitsCount(pieces, count, width) &&
        AppendAll(&prefix, {kHead, kLabel, pieces.name, kOpeningBeforeAlt, pieces.alt,
                            kOpeningAfterAlt, pieces.type, kEncodingLabel})) {
        block = FinishBlock(&prefix, &data, count, width);
    }
    std::free(data);
    FreeAndNull(&prefix);
    Release(&pieces);
    return block;
}
