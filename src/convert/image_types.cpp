/*
 * Defines the table of known image types and the look-ups over it. Both look-ups walk the table
 * from its first row and return a pointer into it, which stays valid for the program's life.
 * SniffImageType narrows a signature match to the media type and accepted flag that a data: URI
 * needs.
 */
#include "convert/image_types.h"

#include <algorithm>

#include "convert/image_signature.h"
#include "convert/text_ops.h"

namespace {

// Short names that keep each row of the table on one or two lines.
constexpr BrowserSniffing kAnyType = BrowserSniffing::AnyType;
constexpr BrowserSniffing kOwnTypeOnly = BrowserSniffing::OwnTypeOnly;
constexpr ImageData kBinary = ImageData::Binary;
constexpr ImageData kMarkup = ImageData::Markup;

}  // namespace

// Ordered as signatures are tried: the first that matches names the type.
const ImageType kImageTypes[] = {
    {"PNG", "a", {".png"}, IsPngSignature, "image/png", nullptr, true, kAnyType, kBinary, ReadPngSize},
    {"GIF", "a", {".gif"}, IsGifSignature, "image/gif", nullptr, true, kAnyType, kBinary, ReadGifSize},
    {"JPEG", "a", {".jpg", ".jpeg"}, IsJpegSignature, "image/jpeg", nullptr, true, kAnyType, kBinary,
     ReadJpegSize},
    {"BMP", "a", {".bmp"}, IsBmpSignature, "image/bmp", nullptr, true, kAnyType, kBinary, ReadBmpSize},
    {"ICO", "an", {".ico"}, IsIcoSignature, "image/x-icon", nullptr, true, kAnyType, kBinary, ReadIcoSize},
    {"WebP", "a", {".webp"}, IsWebpSignature, "image/webp", nullptr, false, kAnyType, kBinary,
     ReadWebpSize},
    {"AVIF", "an", {".avif"}, IsAvifSignature, "image/avif", nullptr, false, kAnyType, kBinary,
     ReadAvifSize},
    {"SVG", "an", {".svg"}, IsSvgSignature, "image/svg+xml", "svg+xml", false, kOwnTypeOnly, kMarkup,
     ReadSvgSize},
};
const std::size_t kImageTypeCount = sizeof kImageTypes / sizeof kImageTypes[0];

const ImageType* ImageTypeOfExtension(const char* extension) {
    if (extension == nullptr) return nullptr;
    for (const ImageType& type : kImageTypes) {
        for (const char* known : type.extensions) {
            // Unused extension slots are null and skipped; the first row in table order with a
            // matching extension wins.
            if (known != nullptr && EqualIgnoringCase(extension, known, 0)) return &type;
        }
    }
    return nullptr;
}

const ImageType* ImageTypeOfBytes(const ImageBytes& bytes) {
    for (const ImageType& type : kImageTypes) {
        // Rows are tried in table order, so an earlier signature takes bytes that a later one
        // would also match.
        if (type.matches(bytes)) return &type;
    }
    return nullptr;
}

SniffedType SniffImageType(const unsigned char* bytes, std::size_t count) {
    // The signature checks see at most kSignatureBytes. When nothing matches, the result has a
    // null media type and accepted is false.
    const ImageType* type = ImageTypeOfBytes({bytes, std::min(count, kSignatureBytes)});
    if (type == nullptr) return {nullptr, false};
    return {type->mediaType, type->accepted};
}
