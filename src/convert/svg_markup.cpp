/*
 * Walks the raw bytes of an SVG document without a full XML parser. FindSvgRoot skips a byte order
 * mark, white space, processing instructions, comments and a doctype until it reaches the first
 * element. FindRootAttribute then scans that element's start tag one attribute at a time from just
 * past "<svg". ReadRootAttribute and ReadSvgNamespace both rest on that scan and take the position
 * FindSvgRoot gave, so FindSvgRoot must run first. No entity or character reference is decoded.
 */
#include "convert/svg_markup.h"

#include <cstring>

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips a section from `open` to the first `close` after it; false when the
// bytes end first.
bool SkipSection(const ImageBytes& b, std::size_t* at, const char* open, const char* close) {
    // Leaves `*at` unmoved when `open` is not there or `close` never follows. The search for
    // `close` starts past `open`, so in "<?x?>" the "?>" is found at 3 and `*at` becomes 5.
    if (!b.Has(*at, open, std::strlen(open))) return false;
    const std::size_t length = std::strlen(close);
    for (std::size_t i = *at + std::strlen(open); b.Holds(i, length); ++i) {
        if (std::memcmp(b.data + i, close, length) == 0) {
            *at = i + length;
            return true;
        }
    }
    return false;
}

// A doctype, whose internal subset in brackets holds declarations with
// quoted texts and comments in which '>' and ']' mean nothing.
bool SkipDoctype(const ImageBytes& b, std::size_t* at) {
    // Takes any "<!" but a comment, which SkipSection handles. Quotes are honoured both inside and
    // outside the brackets, and only a '>' outside the subset ends the doctype.
    if (!b.Has(*at, "<!", 2) || b.Has(*at, "<!--", 4)) return false;
    unsigned char quote = 0;
    bool subset = false;
    for (std::size_t i = *at + 2; i < b.count; ++i) {
        const unsigned char c = b.data[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (subset && b.Has(i, "<!--", 4)) {
            std::size_t end = i;
            if (!SkipSection(b, &end, "<!--", "-->")) return false;
            // Less one, since the loop's ++i then lands on the byte just after "-->".
            i = end - 1;
        } else if (c == '[') {
            subset = true;
        } else if (c == ']') {
            subset = false;
        } else if (c == '>' && !subset) {
            *at = i + 1;
            return true;
        }
    }
    return false;
}

bool IsNameEnd(unsigned char c) { return IsSpace(c) || c == '=' || c == '>' || c == '/'; }

}  // namespace

bool FindSvgRoot(const ImageBytes& b, std::size_t* root) {
    std::size_t at = b.Has(0, "\xEF\xBB\xBF", 3) ? 3 : 0;
    for (;;) {
        while (at < b.count && IsSpace(b.data[at])) ++at;
        // A section whose end never comes makes all three fail, and the "<svg" test below then
        // rejects it.
        if (SkipSection(b, &at, "<?", "?>") || SkipSection(b, &at, "<!--", "-->") ||
            SkipDoctype(b, &at)) {
            continue;
        }
        if (!b.Has(at, "<svg", 4) || !b.Holds(at + 4, 1)) return false;
        const unsigned char next = b.data[at + 4];
        *root = at;
        // `root` is set even when the name goes on, as in "<svgx", and the answer is then false.
        return IsSpace(next) || next == '>' || next == '/';
    }
}

namespace {

// CutShort keeps bytes that end within the tag apart from a tag that has no such attribute.
enum class Attribute { Found, Absent, CutShort };

Attribute FindRootAttribute(const ImageBytes& b, std::size_t root, const char* name,
                            std::string* value) {
    const std::size_t nameLength = std::strlen(name);
    std::size_t at = root + 4;
    for (;;) {
        while (at < b.count && IsSpace(b.data[at])) ++at;
        if (at >= b.count) return Attribute::CutShort;
        if (b.data[at] == '>' || b.data[at] == '/') return Attribute::Absent;
        const std::size_t nameStart = at;
        while (at < b.count && !IsNameEnd(b.data[at])) ++at;
        const std::size_t foundLength = at - nameStart;
        while (at < b.count && IsSpace(b.data[at])) ++at;
        if (at >= b.count) return Attribute::CutShort;
        if (b.data[at] != '=') return Attribute::Absent;  // not well-formed: no attribute read
        ++at;
        while (at < b.count && IsSpace(b.data[at])) ++at;
        if (at >= b.count) return Attribute::CutShort;
        if (b.data[at] != '"' && b.data[at] != '\'') return Attribute::Absent;
        const unsigned char quote = b.data[at++];
        const std::size_t valueStart = at;
        while (at < b.count && b.data[at] != quote) ++at;
        if (at >= b.count) return Attribute::CutShort;
        // Names match by exact length and bytes, case included, so "Width" is not "width". An
        // attribute of another name is passed over from its closing quote.
        if (foundLength == nameLength && std::memcmp(b.data + nameStart, name, nameLength) == 0) {
            value->assign(reinterpret_cast<const char*>(b.data + valueStart), at - valueStart);
            return Attribute::Found;
        }
        ++at;
    }
}

}  // namespace

bool ReadRootAttribute(const ImageBytes& b, std::size_t root, const char* name, std::string* value) {
    return FindRootAttribute(b, root, name, value) == Attribute::Found;
}

SvgNamespace ReadSvgNamespace(const ImageBytes& b, std::size_t root) {
    std::string value;
    switch (FindRootAttribute(b, root, "xmlns", &value)) {
        case Attribute::Found:
            // An entity from the doctype ("&ns_svg;", as drawing programs
            // write) is not looked into.
            if (value.find('&') != std::string::npos) return SvgNamespace::Unknown;
            // Compared byte for byte, so a value with spaces around it counts as Missing.
            return value == "http://www.w3.org/2000/svg" ? SvgNamespace::Declared
                                                         : SvgNamespace::Missing;
        case Attribute::Absent: return SvgNamespace::Missing;
        case Attribute::CutShort: break;
    }
    return SvgNamespace::Unknown;
}
