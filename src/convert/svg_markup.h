// The little of XML that tells an SVG document and reads its root element:
// what may come before the root, and the root's attributes.
#pragma once

#include <cstddef>
#include <string>

#include "convert/image_bytes.h"

// True when the first element is <svg>, after white space, a byte order
// mark, the XML declaration, comments, processing instructions and a
// doctype (its internal subset included); `root` is then where "<svg"
// starts. False when the bytes end before the root.
bool FindSvgRoot(const ImageBytes& b, std::size_t* root);

// The value of attribute `name` of the element that starts at `root`, its
// character references left as they are; false when the element has no
// such attribute or the bytes end within its start tag.
bool ReadRootAttribute(const ImageBytes& b, std::size_t root, const char* name, std::string* value);

// Whether the root declares the SVG namespace as its default, without which
// browsers show an SVG file as nothing; Unknown when the bytes end within
// its start tag.
enum class SvgNamespace { Declared, Missing, Unknown };
SvgNamespace ReadSvgNamespace(const ImageBytes& b, std::size_t root);
