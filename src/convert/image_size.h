// Width and height of an image as a browser shows it, read from the first
// bytes of its file. Each reader looks only at the bytes it is given; a
// header it cannot read (cut short, malformed, a size of 0) gives no size,
// and so does an image larger than browsers draw (drawable_size.h).
#pragma once

#include <cstdint>

#include "convert/image_bytes.h"

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool Known() const { return width != 0 && height != 0; }
};

ImageSize ReadPngSize(const ImageBytes& b);
// The logical screen, grown to take in the first frame.
ImageSize ReadGifSize(const ImageBytes& b);
// The frame's size; the orientation of the first EXIF segment before the
// scan (before or after the frame), 5 to 8, turns it a quarter.
ImageSize ReadJpegSize(const ImageBytes& b);
// Bottom-up and top-down bitmaps alike.
ImageSize ReadBmpSize(const ImageBytes& b);
// The largest entry of the directory; a 0 in it means 256.
ImageSize ReadIcoSize(const ImageBytes& b);
// Lossy (VP8), lossless (VP8L) and extended (VP8X) files.
ImageSize ReadWebpSize(const ImageBytes& b);
// The primary item's "ispe" property, turned by its "irot".
ImageSize ReadAvifSize(const ImageBytes& b);
// The root element's width and height, each a whole number of px or one
// without a unit; anything else (percentages, em, only one of them) is no
// size.
ImageSize ReadSvgSize(const ImageBytes& b);
