// What the loops share: a line break, the plain groups for a loop's last few,
// and the structure of the vector loops, whose runs of groups do not fit a
// line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline char* AppendBreak(char* out, std::int16_t crlf) {
    if (crlf != 0) *out++ = '\r';
    *out++ = '\n';
    return out;
}

// `groups` groups, four characters each, with no breaks.
char* EncodeGroupsPlain(const unsigned char* data, std::size_t groups, char* out);

// A vector loop's groups: `readable` is how many bytes from `data` on may be
// read.
using Base64Groups = char* (*)(const unsigned char* data, std::size_t groups,
                               std::ptrdiff_t readable, char* out);

// Eight lines at a time are encoded in one run, which holds a whole number
// of eight groups whatever the width, into a scratch text that then goes out
// line by line with the breaks between.
constexpr std::size_t kMostGroupsPerBlockLine = 64;

template <Base64Groups encodeGroups>
char* EncodeLinesInBlocks(const unsigned char** data, std::size_t* groups, std::size_t perLine,
                          const unsigned char* end, std::int16_t crlf, char* out) {
    char scratch[8 * 4 * kMostGroupsPerBlockLine];
    const std::size_t lineLength = 4 * perLine;
    const std::size_t blockGroups = 8 * perLine;
    for (; *groups >= blockGroups; *groups -= blockGroups) {
        encodeGroups(*data, blockGroups, end - *data, scratch);
        for (std::size_t line = 0; line < 8; ++line) {
            std::memcpy(out, scratch + line * lineLength, lineLength);
            out = AppendBreak(out + lineLength, crlf);
        }
        *data += 3 * blockGroups;
    }
    return out;
}

// Short lines in blocks, then whole lines each with its break, then what is
// left.
template <Base64Groups encodeGroups>
char* EncodeLinesThrough(const unsigned char* data, std::size_t groups, std::size_t perLine,
                         const unsigned char* end, std::int16_t crlf, char* out) {
    if (perLine != 0 && perLine <= kMostGroupsPerBlockLine) {
        out = EncodeLinesInBlocks<encodeGroups>(&data, &groups, perLine, end, crlf, out);
    }
    for (; perLine != 0 && groups >= perLine; groups -= perLine) {
        out = AppendBreak(encodeGroups(data, perLine, end - data, out), crlf);
        data += 3 * perLine;
    }
    return encodeGroups(data, groups, end - data, out);
}
