// The largest images browsers draw. Beyond these Chromium shows nothing at
// all (the image is broken, its natural size 0), so no size is given.
#pragma once

#include <cstdint>

#include "convert/image_size.h"

struct DrawLimits {
    // The decoder's own limit on either side.
    std::uint32_t side;
    // Every decoder's: the pixels, at four bytes each, must count in a
    // signed 32-bit size.
    std::uint64_t pixels = 0x7FFFFFFF / 4;
};

inline ImageSize Drawable(std::uint32_t width, std::uint32_t height, DrawLimits limits) {
    if (width > limits.side || height > limits.side) return {};
    if (std::uint64_t{width} * height > limits.pixels) return {};
    return {width, height};
}
