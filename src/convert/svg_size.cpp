#include <string>

#include "convert/image_size.h"
#include "convert/svg_markup.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A whole number of CSS pixels, with "px" or no unit, white space around
// it allowed: what a browser takes as the image's own size. 0 for anything
// else.
std::uint32_t Pixels(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at])) ++at;
    std::uint32_t value = 0;
    const std::size_t digits = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
        if (value > 1000000) return 0;  // far beyond any drawable size
    }
    if (at == digits) return 0;
    if (text.compare(at, 2, "px") == 0) at += 2;
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at == text.size() ? value : 0;
}

}  // namespace

ImageSize ReadSvgSize(const ImageBytes& b) {
    std::size_t root = 0;
    std::string width, height;
    if (!FindSvgRoot(b, &root) || !ReadRootAttribute(b, root, "width", &width) ||
        !ReadRootAttribute(b, root, "height", &height)) {
        return {};
    }
    return {Pixels(width), Pixels(height)};
}
