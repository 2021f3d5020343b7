#include "convert/drawable_size.h"
#include "convert/image_size.h"

namespace {

// Markers that carry no length: the start of the image and the restart
// markers.
bool StandsAlone(unsigned char marker) {
    return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

// Start-of-frame markers: C0 to CF, except the Huffman (C4) and arithmetic
// (CC) tables and the reserved C8.
bool IsFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

struct Tiff {
    ImageBytes b;
    bool little;
    std::uint32_t U16(std::size_t at) const { return little ? b.Little16(at) : b.Big16(at); }
    std::uint32_t U32(std::size_t at) const { return little ? b.Little32(at) : b.Big32(at); }
};

// An APP1 segment that browsers take for EXIF: "Exif", a NUL, one byte of
// any value (writers pad with 0 or 0xFF) and at least one byte more.
bool IsExif(const ImageBytes& b, std::size_t body, std::uint32_t bodyLength) {
    return bodyLength > 6 && b.Has(body, "Exif\0", 5);
}

// The orientation tag (0x0112) of the first image directory of an EXIF
// segment's body; 1 when there is none.
std::uint32_t ExifOrientation(const ImageBytes& body) {
    const ImageBytes tiffBytes{body.data + 6, body.count - 6};
    if (!tiffBytes.Holds(0, 8)) return 1;
    const bool little = tiffBytes.Has(0, "II*\0", 4);
    if (!little && !tiffBytes.Has(0, "MM\0*", 4)) return 1;
    const Tiff tiff{tiffBytes, little};
    const std::uint32_t directory = tiff.U32(4);
    if (!tiffBytes.Holds(directory, 2)) return 1;
    const std::uint32_t entries = tiff.U16(directory);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + std::size_t{12} * i;
        if (!tiffBytes.Holds(at, 12)) return 1;
        // A SHORT value sits in the first two bytes of the value field.
        if (tiff.U16(at) == 0x0112 && tiff.U16(at + 2) == 3) return tiff.U16(at + 8);
    }
    return 1;
}

// libjpeg's limit on either side.
constexpr DrawLimits kJpegLimits{65500};

// The frame as browsers show it: EXIF orientations 5 to 8 turn it a
// quarter.
ImageSize Shown(ImageSize frame, std::uint32_t orientation) {
    const bool turned = orientation >= 5 && orientation <= 8;
    return Drawable(turned ? frame.height : frame.width, turned ? frame.width : frame.height,
                    kJpegLimits);
}

}  // namespace

// Browsers read every segment up to the scan, and follow the first EXIF
// segment among them, before the frame or after it. A frame is shown once
// an EXIF segment has been read whole, or the scan starts without one.
ImageSize ReadJpegSize(const ImageBytes& b) {
    std::uint32_t orientation = 1;
    bool exifSeen = false, frameSeen = false;
    ImageSize frame;
    std::size_t at = 2;
    for (;;) {
        if (!b.Holds(at, 2) || b.data[at] != 0xFF) return {};
        // Any number of fill bytes may come before a marker.
        while (b.Holds(at + 1, 1) && b.data[at + 1] == 0xFF) ++at;
        if (!b.Holds(at, 2)) return {};
        const unsigned char marker = b.data[at + 1];
        if (StandsAlone(marker)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA && frameSeen) return Shown(frame, orientation);
        if (marker == 0xD9 || marker == 0xDA || !b.Holds(at + 2, 2)) return {};
        const std::uint32_t length = b.Big16(at + 2);
        if (length < 2) return {};
        const std::size_t body = at + 4;
        if (IsFrame(marker) && !frameSeen) {
            if (!b.Holds(body, 5)) return {};
            frameSeen = true;
            frame = {b.Big16(body + 3), b.Big16(body + 1)};
            if (exifSeen) return Shown(frame, orientation);
        }
        if (marker == 0xE1 && !exifSeen && IsExif(b, body, length - 2)) {
            // A segment cut off by the end of the bytes read could hide its
            // orientation.
            if (!b.Holds(body, length - 2)) return {};
            exifSeen = true;
            orientation = ExifOrientation({b.data + body, length - 2});
            if (frameSeen) return Shown(frame, orientation);
        }
        at += 2 + length;
    }
}
