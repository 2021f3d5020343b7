#include "convert/image_size.h"

namespace {

// Sizes beyond a signed 32-bit count are no image any browser draws.
constexpr std::uint32_t kLargestSide = 0x7FFFFFFF;

ImageSize Size(std::uint32_t width, std::uint32_t height) {
    if (width > kLargestSide || height > kLargestSide) return {};
    return {width, height};
}

}  // namespace

ImageSize ReadPngSize(const ImageBytes& b) {
    if (!b.Has(12, "IHDR", 4) || !b.Holds(16, 8)) return {};
    return Size(b.Big32(16), b.Big32(20));
}

// The logical screen, which every frame is drawn into.
ImageSize ReadGifSize(const ImageBytes& b) {
    if (!b.Holds(6, 4)) return {};
    return Size(b.Little16(6), b.Little16(8));
}

ImageSize ReadBmpSize(const ImageBytes& b) {
    if (!b.Holds(14, 4)) return {};
    const std::uint32_t infoSize = b.Little32(14);
    if (infoSize == 12) {  // the OS/2 core header: unsigned 16-bit sides
        if (!b.Holds(18, 4)) return {};
        return Size(b.Little16(18), b.Little16(20));
    }
    if (!b.Holds(18, 8)) return {};
    const auto width = static_cast<std::int32_t>(b.Little32(18));
    const auto height = static_cast<std::int32_t>(b.Little32(22));
    // A negative height is a top-down bitmap; a negative width is no bitmap.
    if (width <= 0 || height == INT32_MIN) return {};
    return Size(static_cast<std::uint32_t>(width),
                static_cast<std::uint32_t>(height < 0 ? -height : height));
}

// Browsers draw the entry with the most pixels; the first of equals.
ImageSize ReadIcoSize(const ImageBytes& b) {
    if (!b.Holds(4, 2)) return {};
    const std::uint32_t entries = b.Little16(4);
    if (entries == 0 || !b.Holds(6, std::size_t{16} * entries)) return {};
    ImageSize largest;
    std::uint64_t largestArea = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = 6 + std::size_t{16} * i;
        const std::uint32_t width = b.data[at] == 0 ? 256 : b.data[at];
        const std::uint32_t height = b.data[at + 1] == 0 ? 256 : b.data[at + 1];
        const std::uint64_t area = std::uint64_t{width} * height;
        if (area > largestArea) {
            largestArea = area;
            largest = {width, height};
        }
    }
    return largest;
}

ImageSize ReadWebpSize(const ImageBytes& b) {
    if (b.Has(12, "VP8 ", 4)) {
        // A key frame: three bytes of frame tag, then its start code.
        if (!b.Has(23, "\x9D\x01\x2A", 3) || !b.Holds(26, 4)) return {};
        return Size(b.Little16(26) & 0x3FFF, b.Little16(28) & 0x3FFF);
    }
    if (b.Has(12, "VP8L", 4)) {
        if (!b.Holds(20, 5) || b.data[20] != 0x2F) return {};
        const std::uint32_t bits = b.Little32(21);
        return Size((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (b.Has(12, "VP8X", 4)) {
        if (!b.Holds(24, 6)) return {};
        return Size(b.Little24(24) + 1, b.Little24(27) + 1);
    }
    return {};
}
