// Every image type the tool knows, one row each: its name and the article a
// message puts before it, its extensions, how its bytes are told, its media
// type, the token a page names it by, whether it is converted without
// "/FORCE", how browsers tell it, whether it is markup, and how its width and
// height are read. Adding a type is adding a row (the README's checklist).
#pragma once

#include <cstddef>

#include "convert/image_bytes.h"
#include "convert/image_size.h"

// Whether browsers show an image in a data: URI that names another type.
enum class BrowserSniffing : unsigned char {
    AnyType,      // told by its bytes, whatever type the URI names
    OwnTypeOnly,  // shown only under its own type, and nothing else under it
};

// The markup checks (the root's namespace) and the "/TEXT" form read only
// markup.
enum class ImageData : unsigned char { Binary, Markup };

struct ImageType {
    const char* name;               // as messages call it: "PNG", "SVG"
    const char* article;            // "a" or "an", as said before the name
    const char* extensions[3];      // with their dot, lower case; unused ones null
    bool (*matches)(const ImageBytes&);
    const char* mediaType;          // the registered type: "image/jpeg"
    // What follows "image/" in a page: null for the extension as it is
    // typed ("jpg", "JPG"), which pages written before carry; the
    // registered token where browsers insist on it (BrowserSniffing::OwnTypeOnly).
    const char* pageToken;
    bool accepted;                  // converted without "/FORCE"
    BrowserSniffing sniffing;
    ImageData data;
    ImageSize (*readSize)(const ImageBytes&);
};

extern const ImageType kImageTypes[];
extern const std::size_t kImageTypeCount;

// The row whose extension `extension` (with its dot) is, in any case; null
// for none.
const ImageType* ImageTypeOfExtension(const char* extension);
// The row whose signature the bytes carry; null for none.
const ImageType* ImageTypeOfBytes(const ImageBytes& bytes);

// For a type that may be unknown (null): whether a page shows it only under
// its own type, and shows nothing else under it.
inline bool ShownOnlyUnderOwnType(const ImageType* type) {
    return type != nullptr && type->sniffing == BrowserSniffing::OwnTypeOnly;
}
// For a type that may be unknown (null): whether its bytes are markup.
inline bool IsMarkup(const ImageType* type) {
    return type != nullptr && type->data == ImageData::Markup;
}

struct SniffedType {
    // The media type a data: URI names, "image/png" and so on; null when the
    // bytes match no known signature (a header cut short included).
    const char* mediaType;
    // One of the types accepted without "/FORCE", as their extensions are.
    bool accepted;
};

// The type of an image told from its first bytes: for inputs whose name
// gives none (standard input, a pipe, a file without an extension), and to
// warn when a name says another type than its bytes. Reads only the first
// `count` bytes, and never more than kSignatureBytes (image_signature.h).
SniffedType SniffImageType(const unsigned char* bytes, std::size_t count);

// What a page names content of no known type.
inline constexpr char kUnknownMediaType[] = "application/octet-stream";
