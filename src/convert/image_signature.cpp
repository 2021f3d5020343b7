#include "convert/image_signature.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "convert/svg_markup.h"

bool IsPngSignature(const ImageBytes& b) { return b.Has(0, "\x89PNG\r\n\x1A\n", 8); }
bool IsGifSignature(const ImageBytes& b) { return b.Has(0, "GIF87a", 6) || b.Has(0, "GIF89a", 6); }
bool IsJpegSignature(const ImageBytes& b) { return b.Has(0, "\xFF\xD8\xFF", 3); }

// "BM" alone starts many texts: the header that follows must name one of
// the known sizes of the bitmap's information header.
bool IsBmpSignature(const ImageBytes& b) {
    if (!b.Has(0, "BM", 2) || !b.Holds(14, 4)) return false;
    static const std::uint32_t kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
    const std::uint32_t size = b.Little32(14);
    return std::find(std::begin(kInfoSizes), std::end(kInfoSizes), size) != std::end(kInfoSizes);
}

// Four bytes 00 00 01 00 start other files too: the directory must hold an
// image, whose first entry has its reserved byte clear and one or no planes.
bool IsIcoSignature(const ImageBytes& b) {
    if (!b.Has(0, "\0\0\1\0", 4) || !b.Holds(0, 22)) return false;
    return b.Little16(4) != 0 && b.data[9] == 0 && b.Little16(10) <= 1;
}

bool IsWebpSignature(const ImageBytes& b) { return b.Has(0, "RIFF", 4) && b.Has(8, "WEBP", 4); }

// An ISO media file whose "ftyp" box names the AVIF brand, as its major
// brand or among its compatible ones.
bool IsAvifSignature(const ImageBytes& b) {
    if (!b.Has(4, "ftyp", 4)) return false;
    if (b.Has(8, "avif", 4) || b.Has(8, "avis", 4)) return true;
    const std::size_t boxEnd = std::min<std::size_t>(b.Big32(0), b.count);
    for (std::size_t at = 16; at + 4 <= boxEnd; at += 4) {
        if (b.Has(at, "avif", 4) || b.Has(at, "avis", 4)) return true;
    }
    return false;
}

namespace {

// A UTF-16 text as single bytes: each ASCII character as itself, every
// other character as a byte that no markup holds. Big-endian with `high`
// first; false when the bytes are not UTF-16 that starts with markup.
bool NarrowUtf16(const ImageBytes& b, std::string* narrow) {
    bool bigEndian;
    std::size_t at = 0;
    if (b.Has(0, "\xFE\xFF", 2) || b.Has(0, "\0<", 2)) {
        bigEndian = true;
    } else if (b.Has(0, "\xFF\xFE", 2) || b.Has(0, "<\0", 2)) {
        bigEndian = false;
    } else {
        return false;
    }
    if (b.Has(0, "\xFE\xFF", 2) || b.Has(0, "\xFF\xFE", 2)) at = 2;
    narrow->reserve((b.count - at) / 2);
    for (; b.Holds(at, 2); at += 2) {
        const unsigned char high = b.data[at + (bigEndian ? 0 : 1)];
        const unsigned char low = b.data[at + (bigEndian ? 1 : 0)];
        narrow->push_back(high == 0 && low < 0x80 ? static_cast<char>(low) : '\x80');
    }
    return true;
}

}  // namespace

bool IsSvgSignature(const ImageBytes& b) {
    std::size_t root = 0;
    if (FindSvgRoot(b, &root)) return true;
    std::string narrow;
    if (!NarrowUtf16(b, &narrow)) return false;
    const ImageBytes text{reinterpret_cast<const unsigned char*>(narrow.data()), narrow.size()};
    return FindSvgRoot(text, &root);
}
