// Base64 (RFC 4648, section 4) broken into lines of a chosen width.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char kBase64Alphabet[65] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes the group's first three bytes into four alphabet characters, in
// place, and returns the group.
inline unsigned char* EncodeTriplet(unsigned char* group) {
    const unsigned b0 = group[0], b1 = group[1], b2 = group[2];
    group[0] = static_cast<unsigned char>(kBase64Alphabet[b0 >> 2]);
    group[1] = static_cast<unsigned char>(kBase64Alphabet[((b0 & 3) << 4) | (b1 >> 4)]);
    group[2] = static_cast<unsigned char>(kBase64Alphabet[((b1 & 15) << 2) | (b2 >> 6)]);
    group[3] = static_cast<unsigned char>(kBase64Alphabet[b2 & 63]);
    return group;
}

// The line width actually used: 0 (no breaks) below 4 or when no line could
// ever be that long, else the width rounded up to a multiple of 4.
std::int32_t EffectiveLineWidth(std::int32_t width);

// The size reserved for the text of `length` bytes at `width`, without the
// NUL; computed wide so it cannot overflow. Negative for a negative length.
std::int64_t Base64TextSize(std::int32_t length, std::int32_t width);

// The exact length of the text of `count` bytes at `width`, with CR LF
// breaks, without the NUL.
std::int64_t Base64TextLength(std::int64_t count, std::int32_t width);

// Writes the text of `length` bytes, wrapped at `width`, into `out`, which
// has room for Base64TextSize(length, width) characters; no NUL is written.
// Gives the end of the text.
char* EncodeBase64Into(const unsigned char* data, std::int32_t length, std::int32_t width,
                       std::int16_t crlf, char* out);

// Base64 text made piece by piece, from input that arrives in chunks: the
// column the text has reached carries over from one chunk to the next, so
// the pieces together are exactly the text EncodeBase64Into makes at once.
struct Base64Stream {
    std::int32_t width;   // the effective line width, 0 for no breaks
    std::int16_t crlf;
    std::int64_t column;  // characters on the current line so far
};
Base64Stream StartBase64Stream(std::int32_t width, std::int16_t crlf);
// The most characters EncodeBase64Chunk writes for `length` bytes.
std::size_t Base64ChunkBound(std::size_t length);
// Encodes `length` bytes, a multiple of 3 unless the chunk is the last one,
// into `out`; no NUL is written. Gives the end of the text.
char* EncodeBase64Chunk(Base64Stream* stream, const unsigned char* data, std::size_t length,
                        bool last, char* out);
// Chunk lengths that keep every chunk's lines whole, so that the fast
// line-by-line loop does all the work: a multiple of the bytes of one line
// (of 3 without breaks) near `wanted`; `wanted` itself when a line is longer.
std::size_t Base64ChunkLength(std::int32_t width, std::size_t wanted);

// Kept for the documented interface and tested; not called by the program.
// Encodes `length` bytes into a new heap string that the (null) holder takes,
// with a line break (CR LF, or LF when crlf is 0) after every full line.
// Null for null data, a holder already in use, a negative length, a text too
// large for a signed 32-bit count, or want of memory.
char* EncodeString64(const unsigned char* data, char** holder, std::int32_t length,
                     std::int32_t width, std::int16_t crlf);
