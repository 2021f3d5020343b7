#include <algorithm>

#include "convert/drawable_size.h"
#include "convert/image_size.h"

namespace {

// libpng's own limit, which Chromium keeps.
constexpr DrawLimits kPngLimits{1000000};
constexpr DrawLimits kSixteenBitLimits{0xFFFF};
// Where the pixel count is the only limit (a GIF grown by its first frame,
// a VP8X canvas).
constexpr DrawLimits kPixelsOnly{0xFFFFFFFF};
// A bitmap stored top-down may be taller than one stored bottom-up.
constexpr std::uint32_t kTopDownTallest = 1000000;

// Skips the data sub-blocks that start at `*at`, their ending empty one
// included; false when the bytes end first.
bool SkipSubBlocks(const ImageBytes& b, std::size_t* at) {
    for (;;) {
        if (!b.Holds(*at, 1)) return false;
        const std::size_t length = b.data[*at];
        *at += 1 + length;
        if (length == 0) return true;
    }
}

// Where the first frame's image descriptor starts, past the colour table
// and any extensions; false when the bytes end first or hold no frame.
bool FindFirstFrame(const ImageBytes& b, std::size_t* at) {
    const unsigned char flags = b.data[10];
    *at = 13;
    if ((flags & 0x80) != 0) *at += 3 * (std::size_t{2} << (flags & 7));
    for (;;) {
        if (!b.Holds(*at, 2)) return false;
        if (b.data[*at] == 0x2C) return true;
        if (b.data[*at] != 0x21) return false;  // the trailer, or no GIF
        *at += 2;
        if (!SkipSubBlocks(b, at)) return false;
    }
}

}  // namespace

ImageSize ReadPngSize(const ImageBytes& b) {
    if (!b.Has(12, "IHDR", 4) || !b.Holds(16, 8)) return {};
    return Drawable(b.Big32(16), b.Big32(20), kPngLimits);
}

// The logical screen, grown to take in the first frame where that frame
// reaches past it (as browsers show it); a GIF without a frame shows
// nothing.
ImageSize ReadGifSize(const ImageBytes& b) {
    std::size_t frame = 0;
    if (!b.Holds(6, 7) || !FindFirstFrame(b, &frame) || !b.Holds(frame + 1, 8)) return {};
    const std::uint32_t right = b.Little16(frame + 1) + b.Little16(frame + 5);
    const std::uint32_t bottom = b.Little16(frame + 3) + b.Little16(frame + 7);
    return Drawable(std::max(b.Little16(6), right), std::max(b.Little16(8), bottom),
                    kPixelsOnly);
}

ImageSize ReadBmpSize(const ImageBytes& b) {
    if (!b.Holds(14, 4)) return {};
    const std::uint32_t infoSize = b.Little32(14);
    if (infoSize == 12) {  // the OS/2 core header: unsigned 16-bit sides
        if (!b.Holds(18, 4)) return {};
        return Drawable(b.Little16(18), b.Little16(20), kSixteenBitLimits);
    }
    if (!b.Holds(18, 8)) return {};
    const auto width = static_cast<std::int32_t>(b.Little32(18));
    const auto height = static_cast<std::int32_t>(b.Little32(22));
    // A negative height is a top-down bitmap; a negative width is no bitmap.
    if (width <= 0 || height == INT32_MIN) return {};
    const auto wide = static_cast<std::uint32_t>(width);
    const auto tall = static_cast<std::uint32_t>(height < 0 ? -height : height);
    const std::uint32_t tallest = height < 0 ? kTopDownTallest : kSixteenBitLimits.side;
    if (wide > kSixteenBitLimits.side || tall > tallest) return {};
    return Drawable(wide, tall, {tallest});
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
        // A key frame: three bytes of frame tag, then its start code. The
        // top two bits of each side ask for upscaling, which browsers do
        // not do.
        if (!b.Has(23, "\x9D\x01\x2A", 3) || !b.Holds(26, 4)) return {};
        return Drawable(b.Little16(26) & 0x3FFF, b.Little16(28) & 0x3FFF, kPixelsOnly);
    }
    if (b.Has(12, "VP8L", 4)) {
        if (!b.Holds(20, 5) || b.data[20] != 0x2F) return {};
        const std::uint32_t bits = b.Little32(21);
        return Drawable((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1, kPixelsOnly);
    }
    if (b.Has(12, "VP8X", 4)) {
        if (!b.Holds(24, 6)) return {};
        return Drawable(b.Little24(24) + 1, b.Little24(27) + 1, kPixelsOnly);
    }
    return {};
}
