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

// Encodes the data and appends it with the tail; the data is released first.
bool AppendBody(char** block, unsigned char** data, std::int32_t count, std::int32_t width) {
    char* base64 = nullptr;
    EncodeString64(*data, &base64, count, width, 1);
    std::free(*data);
    *data = nullptr;
    const bool ok = (base64 == nullptr || base64[0] == '\0' ||
                     AppendText(block, base64, 0) != nullptr) &&
                    AppendText(block, kTail, 0) != nullptr;
    FreeAndNull(&base64);
    return ok;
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

    char* block = nullptr;
    const bool ok = pieces.type != nullptr && pieces.name != nullptr && pieces.alt != nullptr &&
                    FitsCount(pieces, count, width) &&
                    AppendAll(&block, {kHead, kLabel, pieces.name, kOpeningBeforeAlt, pieces.alt,
                                       kOpeningAfterAlt, pieces.type, kEncodingLabel}) &&
                    AppendBody(&block, &data, count, width);
    std::free(data);
    Release(&pieces);
    if (!ok) FreeAndNull(&block);
    return block;
}
