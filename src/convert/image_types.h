// Every image type the tool knows, one row each: its extensions, how its
// bytes are told, its media type, the token a page names it by, whether it
// is converted without "/FORCE", and how its width and height are read.
// Adding a type is adding a row.
#pragma once

#include <cstddef>

#include "convert/image_bytes.h"
#include "convert/image_size.h"

struct ImageType {
    const char* name;               // as messages call it: "PNG", "SVG"
    const char* extensions[3];      // with their dot, lower case; unused ones null
    bool (*matches)(const ImageBytes&);
    const char* mediaType;          // the registered type: "image/jpeg"
    // What follows "image/" in a page: null for the extension as it is
    // typed ("jpg", "JPG"), which pages written before carry; the
    // registered token where browsers insist on it.
    const char* pageToken;
    bool accepted;                  // converted without "/FORCE"
    ImageSize (*readSize)(const ImageBytes&);
};

extern const ImageType kImageTypes[];
extern const std::size_t kImageTypeCount;

// The row whose extension `extension` (with its dot) is, in any case; null
// for none.
const ImageType* ImageTypeOfExtension(const char* extension);
// The row whose signature the bytes carry; null for none.
const ImageType* ImageTypeOfBytes(const ImageBytes& bytes);
