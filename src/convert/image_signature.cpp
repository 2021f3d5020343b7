#include "convert/image_signature.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// The bytes seen so far, read only within their bounds.
struct Bytes {
    const unsigned char* data;
    std::size_t count;

    bool Has(std::size_t at, const char* text, std::size_t length) const {
        return at <= count && length <= count - at && std::memcmp(data + at, text, length) == 0;
    }
    std::uint32_t Little16(std::size_t at) const { return data[at] | (data[at + 1] << 8); }
    std::uint32_t Little32(std::size_t at) const { return Little16(at) | (Little16(at + 2) << 16); }
    std::uint32_t Big32(std::size_t at) const {
        return (std::uint32_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) |
               data[at + 3];
    }
};

bool IsPng(const Bytes& b) { return b.Has(0, "\x89PNG\r\n\x1A\n", 8); }
bool IsGif(const Bytes& b) { return b.Has(0, "GIF87a", 6) || b.Has(0, "GIF89a", 6); }
bool IsJpeg(const Bytes& b) { return b.Has(0, "\xFF\xD8\xFF", 3); }

// "BM" alone starts many texts: the header that follows must name one of
// the known sizes of the bitmap's information header.
bool IsBmp(const Bytes& b) {
    if (!b.Has(0, "BM", 2) || b.count < 18) return false;
    static const std::uint32_t kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
    const std::uint32_t size = b.Little32(14);
    return std::find(std::begin(kInfoSizes), std::end(kInfoSizes), size) != std::end(kInfoSizes);
}

// Four bytes 00 00 01 00 start other files too: the directory must hold an
// image, whose first entry has its reserved byte clear and one or no planes.
bool IsIco(const Bytes& b) {
    if (!b.Has(0, "\0\0\1\0", 4) || b.count < 22) return false;
    return b.Little16(4) != 0 && b.data[9] == 0 && b.Little16(10) <= 1;
}

bool IsWebp(const Bytes& b) { return b.Has(0, "RIFF", 4) && b.Has(8, "WEBP", 4); }

// An ISO media file whose "ftyp" box names the AVIF brand, as its major
// brand or among its compatible ones.
bool IsAvif(const Bytes& b) {
    if (!b.Has(4, "ftyp", 4)) return false;
    if (b.Has(8, "avif", 4) || b.Has(8, "avis", 4)) return true;
    const std::size_t boxEnd = std::min<std::size_t>(b.Big32(0), b.count);
    for (std::size_t at = 16; at + 4 <= boxEnd; at += 4) {
        if (b.Has(at, "avif", 4) || b.Has(at, "avis", 4)) return true;
    }
    return false;
}

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips a section from `open` to the first `close` after it; false when the
// bytes end first.
bool SkipSection(const Bytes& b, std::size_t* at, const char* open, const char* close) {
    if (!b.Has(*at, open, std::strlen(open))) return false;
    const std::size_t length = std::strlen(close);
    for (std::size_t i = *at + std::strlen(open); i + length <= b.count; ++i) {
        if (std::memcmp(b.data + i, close, length) == 0) {
            *at = i + length;
            return true;
        }
    }
    return false;
}

// An XML document whose first element is <svg>: white space, the XML
// declaration, comments and a doctype may come before it.
bool IsSvg(const Bytes& b) {
    std::size_t at = b.Has(0, "\xEF\xBB\xBF", 3) ? 3 : 0;
    for (;;) {
        while (at < b.count && IsSpace(b.data[at])) ++at;
        if (SkipSection(b, &at, "<?", "?>") || SkipSection(b, &at, "<!--", "-->") ||
            SkipSection(b, &at, "<!", ">")) {
            continue;
        }
        if (!b.Has(at, "<svg", 4) || at + 4 >= b.count) return false;
        const unsigned char next = b.data[at + 4];
        return IsSpace(next) || next == '>' || next == '/';
    }
}

struct Signature {
    bool (*matches)(const Bytes&);
    const char* mediaType;
    bool accepted;
};

const Signature kSignatures[] = {
    {IsPng, "image/png", true},   {IsGif, "image/gif", true},
    {IsJpeg, "image/jpeg", true}, {IsBmp, "image/bmp", true},
    {IsIco, "image/x-icon", true}, {IsWebp, "image/webp", false},
    {IsAvif, "image/avif", false}, {IsSvg, "image/svg+xml", false},
};

}  // namespace

SniffedType SniffImageType(const unsigned char* bytes, std::size_t count) {
    const Bytes seen{bytes, std::min(count, kSignatureBytes)};
    for (const Signature& signature : kSignatures) {
        if (signature.matches(seen)) return {signature.mediaType, signature.accepted};
    }
    return {nullptr, false};
}
