// The type of an image told from its first bytes, for inputs whose name
// gives none (standard input, a pipe, a file without an extension).
#pragma once

#include <cstddef>

// Enough of the start of an input to tell every type below, an SVG's XML
// declaration, comments and doctype included.
constexpr std::size_t kSignatureBytes = 4096;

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
