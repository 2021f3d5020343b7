#include "convert/svg_text.h"

namespace {

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '"' || c == '<' || c == '>' ||
           c == '&' || c == '\\';
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

SvgTextMeasure MeasureSvgText(const unsigned char* data, std::size_t count) {
    SvgTextMeasure measure;
    measure.spacesFrom = count;
    while (measure.spacesFrom > 0 && data[measure.spacesFrom - 1] == ' ') --measure.spacesFrom;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char c = data[i];
        const bool escaped = NeedsEscape(c) || (c == ' ' && i >= measure.spacesFrom);
        measure.length += escaped ? 3 : 1;
        if (c == ' ' || c == '(' || c == ')') measure.spaceOrParenthesis = true;
    }
    return measure;
}

std::size_t SvgTextChunkBound(std::size_t length) { return length * 3; }

char* EncodeSvgTextChunk(SvgTextStream* stream, const unsigned char* data, std::size_t length,
                         char* out) {
    for (std::size_t i = 0; i < length; ++i, ++stream->position) {
        const unsigned char c = data[i];
        if (NeedsEscape(c) || (c == ' ' && stream->position >= stream->spacesFrom)) {
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    return out;
}
