// Each image type's signature: whether the first bytes of an input are of
// that type. The table of image types (image_types.h) points to these; they
// know nothing of it.
#pragma once

#include <cstddef>

#include "convert/image_bytes.h"

// The start of an input that is read before anything is written: enough for
// every signature below, an SVG's long leading comment or internal doctype
// subset included, and for the headers that give an image's size (a JPEG's
// frame comes after its EXIF and ICC segments, each up to 64 KiB).
constexpr std::size_t kSignatureBytes = 128 * 1024;

bool IsPngSignature(const ImageBytes& b);
bool IsGifSignature(const ImageBytes& b);
bool IsJpegSignature(const ImageBytes& b);
bool IsBmpSignature(const ImageBytes& b);
bool IsIcoSignature(const ImageBytes& b);
bool IsWebpSignature(const ImageBytes& b);
bool IsAvifSignature(const ImageBytes& b);
// UTF-8 and UTF-16 documents alike.
bool IsSvgSignature(const ImageBytes& b);
