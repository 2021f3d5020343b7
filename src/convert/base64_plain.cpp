// The plain loop, for every processor: two table look-ups per group.
#include "convert/base64_groups.h"
#include "convert/base64_loops.h"

#include "convert/base64.h"

#include <cstring>

namespace {

// Every 12-bit value as its two alphabet characters: a group of three bytes
// is then two look-ups instead of four.
struct PairTable {
    char pairs[4096][2];
    constexpr PairTable() : pairs() {
        for (int i = 0; i < 4096; ++i) {
            pairs[i][0] = kBase64Alphabet[i >> 6];
            pairs[i][1] = kBase64Alphabet[i & 63];
        }
    }
};
constexpr PairTable kPairs;

}  // namespace

char* EncodeGroupsPlain(const unsigned char* data, std::size_t groups, char* out) {
    for (std::size_t k = 0; k < groups; ++k, data += 3, out += 4) {
        const unsigned value = (unsigned{data[0]} << 16) | (unsigned{data[1]} << 8) | data[2];
        std::memcpy(out, kPairs.pairs[value >> 12], 2);
        std::memcpy(out + 2, kPairs.pairs[value & 0xFFF], 2);
    }
    return out;
}

char* EncodeLinesPlain(const unsigned char* data, std::size_t groups, std::size_t perLine,
                       const unsigned char*, std::int16_t crlf, char* out) {
    for (; perLine != 0 && groups >= perLine; groups -= perLine) {
        out = AppendBreak(EncodeGroupsPlain(data, perLine, out), crlf);
        data += 3 * perLine;
    }
    return EncodeGroupsPlain(data, groups, out);
}
