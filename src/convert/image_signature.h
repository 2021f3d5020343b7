// The type of an image told from its first bytes: for inputs whose name
// gives none (standard input, a pipe, a file without an extension), and to
// warn when a name says another type than its bytes.
#pragma once

#include <cstddef>

#include "convert/image_bytes.h"

// The start of an input that is read before anything is written: enough for
// every signature below, an SVG's long leading comment or internal doctype
// subset included, and for the headers that give an image's size (a JPEG's
// frame comes after its EXIF and ICC segments, each up to 64 KiB).
constexpr std::size_t kSignatureBytes = 128 * 1024;

struct SniffedType {
    // The media type a data: URI names, "image/png" and so on; null when the
    // bytes match no known signature (a header cut short included).
    const char* mediaType;
    // One of the types accepted without "/FORCE", as their extensions are.
    bool accepted;
};

// Reads only the first `count` bytes; never more than kSignatureBytes count.
SniffedType SniffImageType(const unsigned char* bytes, std::size_t count);

// What a page names content of no known type.
inline constexpr char kUnknownMediaType[] = "application/octet-stream";

// Each type's signature, for the table of image types.
bool IsPngSignature(const ImageBytes& b);
bool IsGifSignature(const ImageBytes& b);
bool IsJpegSignature(const ImageBytes& b);
bool IsBmpSignature(const ImageBytes& b);
bool IsIcoSignature(const ImageBytes& b);
bool IsWebpSignature(const ImageBytes& b);
bool IsAvifSignature(const ImageBytes& b);
// UTF-8 and UTF-16 documents alike.
bool IsSvgSignature(const ImageBytes& b);
