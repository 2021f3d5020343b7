// Images whose headers give their size in unusual ways, each with the size
// Chromium shows for it (measured in Chromium 156, and checked again by the
// browser test on every run): EXIF segments after the frame, padded with
// 0xFF or repeated; a GIF whose first frame reaches past its logical
// screen; sides and pixel counts around each decoder's limit, beyond which
// Chromium shows nothing; a lossy WebP with its scale bits set; an AVIF
// whose "ipma" box is version 1 with wide property indices. They are made
// from small images drawn with ImageMagick, cwebp and avifenc.
#pragma once

#include <string>
#include <vector>

struct OddImage {
    std::string name;   // with the extension of its type
    std::string bytes;
    std::string shown;  // "WxH", or "" where Chromium shows nothing
    // identify reads the same size (its EXIF and ISO readers agree with
    // Chromium's here; it takes a GIF's screen alone, and no limits).
    bool identifyAgrees;
};

// The images, made in `folder`; empty, with the reason in `*failure`, when
// a drawing program fails.
std::vector<OddImage> MakeOddImages(const std::string& folder, std::string* failure);
