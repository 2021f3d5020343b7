#include "convert/image_types.h"

#include "convert/image_signature.h"
#include "convert/text_ops.h"

const ImageType kImageTypes[] = {
    {"PNG", {".png"}, IsPngSignature, "image/png", nullptr, true, ReadPngSize},
    {"GIF", {".gif"}, IsGifSignature, "image/gif", nullptr, true, ReadGifSize},
    {"JPEG", {".jpg", ".jpeg"}, IsJpegSignature, "image/jpeg", nullptr, true, ReadJpegSize},
    {"BMP", {".bmp"}, IsBmpSignature, "image/bmp", nullptr, true, ReadBmpSize},
    {"ICO", {".ico"}, IsIcoSignature, "image/x-icon", nullptr, true, ReadIcoSize},
    {"WebP", {".webp"}, IsWebpSignature, "image/webp", nullptr, false, ReadWebpSize},
    {"AVIF", {".avif"}, IsAvifSignature, "image/avif", nullptr, false, ReadAvifSize},
    {"SVG", {".svg"}, IsSvgSignature, "image/svg+xml", "svg+xml", false, ReadSvgSize},
};
const std::size_t kImageTypeCount = sizeof kImageTypes / sizeof kImageTypes[0];

const ImageType* ImageTypeOfExtension(const char* extension) {
    if (extension == nullptr) return nullptr;
    for (const ImageType& type : kImageTypes) {
        for (const char* known : type.extensions) {
            if (known != nullptr && EqualIgnoringCase(extension, known, 0)) return &type;
        }
    }
    return nullptr;
}

const ImageType* ImageTypeOfBytes(const ImageBytes& bytes) {
    for (const ImageType& type : kImageTypes) {
        if (type.matches(bytes)) return &type;
    }
    return nullptr;
}
