/*
 * MeasureSvgText makes a first pass over the whole text to find its encoded length and where the
 * encoded run at its end starts. An SvgTextStream filled with that tailFrom and the same bare flag
 * then encodes the text chunk by chunk, carrying its position across calls. Both passes decide
 * with Escaped, so the written text has exactly the measured length.
 */
#include "convert/svg_text.h"

namespace {

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '"' || c == '<' || c == '>' ||
           c == '&' || c == '\\';
}

bool NeedsBareEscape(unsigned char c) { return c == ' ' || c == '(' || c == ')' || c == '\''; }

// Of the run at the end: spaces, and for a bare text commas too.
bool InTailRun(unsigned char c, bool bare) { return c == ' ' || (bare && c == ','); }

bool Escaped(unsigned char c, bool bare, bool inTail) {
    return NeedsEscape(c) || (bare && NeedsBareEscape(c)) || (inTail && InTailRun(c, bare));
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

SvgTextMeasure MeasureSvgText(const unsigned char* data, std::size_t count, bool bare) {
    SvgTextMeasure measure;
    measure.bare = bare;
    measure.tailFrom = count;
    while (measure.tailFrom > 0 && InTailRun(data[measure.tailFrom - 1], bare)) --measure.tailFrom;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char c = data[i];
        measure.length += Escaped(c, bare, i >= measure.tailFrom) ? 3 : 1;
        if (c == ' ' || c == '(' || c == ')') measure.spaceOrParenthesis = true;
    }
    return measure;
}

// Each byte becomes at most "%XX".
std::size_t SvgTextChunkBound(std::size_t length) { return length * 3; }

char* EncodeSvgTextChunk(SvgTextStream* stream, const unsigned char* data, std::size_t length,
                         char* out) {
    for (std::size_t i = 0; i < length; ++i, ++stream->position) {
        const unsigned char c = data[i];
        if (Escaped(c, stream->bare, stream->position >= stream->tailFrom)) {
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    return out;
}
