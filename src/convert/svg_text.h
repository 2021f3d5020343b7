// An SVG document as the text of a data: URI ("data:image/svg+xml,..."),
// percent-encoded only where one of the places it goes needs it: the URL
// parser ('%', '#'), an HTML attribute ('"', '&', '<', '>'), a CSS string
// ('"', '\\', line breaks), a Markdown destination ('<', '>', '\\', '&'),
// and every control and non-ASCII byte. Spaces stay, but for a run of them
// at the very end, which a URL parser would drop. Nothing is rewritten, and
// the text is never wrapped: Chromium keeps the line breaks of a data: URI
// that is not Base64, and a break inside a word or an escape draws nothing.
//
// A bare text (the URI alone) may stand where nothing quotes it: in an
// unquoted CSS url(), which ends at a space or ')' and breaks at '(', '\''
// or '"'; in a srcset, which splits at spaces and drops commas at the end;
// in a single-quoted attribute. There every space, '(', ')' and '\'' is
// encoded too, and so are the commas of a run of commas and spaces at the
// very end.
#pragma once

#include <cstddef>
#include <cstdint>

struct SvgTextMeasure {
    std::int64_t length = 0;        // the text's length, unwrapped
    std::size_t tailFrom = 0;       // the run at the end that is encoded starts here
    bool spaceOrParenthesis = false;  // Markdown then needs "<...>"
    bool bare = false;
};

SvgTextMeasure MeasureSvgText(const unsigned char* data, std::size_t count, bool bare = false);

// The text made a chunk at a time; `position` counts the input bytes seen.
struct SvgTextStream {
    std::size_t tailFrom;
    bool bare;
    std::size_t position = 0;
};
// The most characters EncodeSvgTextChunk writes for `length` bytes.
std::size_t SvgTextChunkBound(std::size_t length);
char* EncodeSvgTextChunk(SvgTextStream* stream, const unsigned char* data, std::size_t length,
                         char* out);
