// The Base64 loops, one per instruction set, behind one function pointer
// that is chosen once, on the first encoding, as the fastest this processor
// runs. Every loop makes the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PIXSLING_X86_LOOPS 1
#endif

// Encodes `groups` groups of three bytes from `data` into `out`, with a
// break (CR LF, or LF when crlf is 0) after every `perLine` groups and none
// after a last, shorter line; no breaks at all when perLine is 0. Bytes from
// `data` up to `end` may be read, none beyond. Gives the end of the text.
using Base64Lines = char* (*)(const unsigned char* data, std::size_t groups, std::size_t perLine,
                              const unsigned char* end, std::int16_t crlf, char* out);

char* EncodeLinesPlain(const unsigned char* data, std::size_t groups, std::size_t perLine,
                       const unsigned char* end, std::int16_t crlf, char* out);
#ifdef PIXSLING_X86_LOOPS
char* EncodeLinesAvx2(const unsigned char* data, std::size_t groups, std::size_t perLine,
                      const unsigned char* end, std::int16_t crlf, char* out);
char* EncodeLinesAvx512(const unsigned char* data, std::size_t groups, std::size_t perLine,
                        const unsigned char* end, std::int16_t crlf, char* out);
#endif

// The loop in use.
char* EncodeLines(const unsigned char* data, std::size_t groups, std::size_t perLine,
                  const unsigned char* end, std::int16_t crlf, char* out);

// The seam by which the tests and the benchmark reach every loop.
struct Base64Loop {
    const char* name;  // "avx512vbmi", "avx2" or "plain"
    Base64Lines encode;
};
// The loops this processor runs, fastest first; the plain one is always last.
std::vector<Base64Loop> Base64LoopsHere();
// Puts `loop` in use in place of the one chosen.
void UseBase64Loop(Base64Lines loop);
