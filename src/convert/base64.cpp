#include "convert/base64.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

const char kBase64Alphabet[65] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();

// Appends the final one or two bytes as a padded group.
char* EncodeTail(const unsigned char* rest, std::int32_t remainder, char* out) {
    if (remainder == 0) return out;
    unsigned char group[4] = {rest[0], remainder == 2 ? rest[1] : static_cast<unsigned char>(0),
                              0, 0};
    EncodeTriplet(group);
    out[0] = static_cast<char>(group[0]);
    out[1] = static_cast<char>(group[1]);
    out[2] = remainder == 2 ? static_cast<char>(group[2]) : '=';
    out[3] = '=';
    return out + 4;
}

}  // namespace

std::int32_t EffectiveLineWidth(std::int32_t width) {
    if (width < 4 || width > kLargestCount - 3) return 0;
    return (width + 3) / 4 * 4;
}

std::int64_t Base64TextSize(std::int32_t length, std::int32_t width) {
    if (length < 0) return -1;
    const std::int64_t encoded = 4 * static_cast<std::int64_t>(length / 3);
    const std::int32_t w = EffectiveLineWidth(width);
    if (w == 0 || encoded <= w) return encoded + 6;
    return encoded + 6 + 2 * (encoded / w);
}

char* EncodeString64(const unsigned char* data, char** holder, std::int32_t length,
                     std::int32_t width, std::int16_t crlf) {
    if (data == nullptr || holder == nullptr || *holder != nullptr) return nullptr;
    const std::int64_t size = Base64TextSize(length, width);
    if (size < 0 || size > kLargestCount) return nullptr;
    *holder = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (*holder == nullptr) return nullptr;

    const std::int32_t groups = length / 3;
    const std::int32_t groupsPerLine = EffectiveLineWidth(width) / 4;
    std::int32_t untilBreak = groupsPerLine;
    char* out = *holder;
    for (std::int32_t k = 0; k < groups; ++k, data += 3) {
        unsigned char group[4] = {data[0], data[1], data[2], 0};
        std::memcpy(out, EncodeTriplet(group), 4);
        out += 4;
        if (groupsPerLine != 0 && --untilBreak == 0) {
            if (crlf != 0) *out++ = '\r';
            *out++ = '\n';
            untilBreak = groupsPerLine;
        }
    }
    out = EncodeTail(data, length % 3, out);
    *out = '\0';

    if (out - *holder > size) {
        std::printf("FATAL: Memory allocation in EncodeString64\n");
        return nullptr;
    }
    return *holder;
}
