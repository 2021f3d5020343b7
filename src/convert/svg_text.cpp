#include "convert/svg_text.h"

#include "convert/base64.h"

namespace {

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '"' || c == '<' || c == '>' ||
           c == '&' || c == '\\';
}

const char kHex[] = "0123456789ABCDEF";

// Appends one character, with a line break after every full line.
inline char* Put(SvgTextStream* stream, char c, char* out) {
    *out++ = c;
    if (stream->width > 0 && ++stream->column == stream->width) {
        *out++ = '\r';
        *out++ = '\n';
        stream->column = 0;
    }
    return out;
}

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

std::int64_t WrappedTextLength(std::int64_t length, std::int32_t width) {
    const std::int32_t line = EffectiveLineWidth(width);
    return line == 0 ? length : length + 2 * (length / line);
}

SvgTextStream StartSvgTextStream(std::int32_t width, std::size_t spacesFrom) {
    SvgTextStream stream;
    stream.width = EffectiveLineWidth(width);
    stream.spacesFrom = spacesFrom;
    return stream;
}

std::size_t SvgTextChunkBound(std::size_t length) { return length * 3 * 2 + 2; }

char* EncodeSvgTextChunk(SvgTextStream* stream, const unsigned char* data, std::size_t length,
                         char* out) {
    for (std::size_t i = 0; i < length; ++i, ++stream->position) {
        const unsigned char c = data[i];
        if (NeedsEscape(c) || (c == ' ' && stream->position >= stream->spacesFrom)) {
            out = Put(stream, '%', out);
            out = Put(stream, kHex[c >> 4], out);
            out = Put(stream, kHex[c & 0xF], out);
        } else {
            out = Put(stream, static_cast<char>(c), out);
        }
    }
    return out;
}
