#include "convert/base64.h"

#include "convert/base64_groups.h"
#include "convert/base64_loops.h"
#include "convert/heap.h"
#include "convert/largest_count.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>

namespace {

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

std::int64_t Base64TextLength(std::int64_t count, std::int32_t width) {
    const std::int64_t encoded = 4 * (count / 3);
    const std::int32_t w = EffectiveLineWidth(width);
    const std::int64_t breaks = w == 0 ? 0 : 2 * (encoded / w);
    return encoded + breaks + (count % 3 == 0 ? 0 : 4);
}

char* EncodeBase64Into(const unsigned char* data, std::int32_t length, std::int32_t width,
                       std::int16_t crlf, char* out) {
    const std::size_t groups = static_cast<std::size_t>(length / 3);
    const std::size_t perLine = static_cast<std::size_t>(EffectiveLineWidth(width) / 4);
    out = EncodeLines(data, groups, perLine, data + length, crlf, out);
    return EncodeTail(data + 3 * groups, length % 3, out);
}

char* EncodeString64(const unsigned char* data, char** holder, std::int32_t length,
                     std::int32_t width, std::int16_t crlf) {
    if (data == nullptr || holder == nullptr || *holder != nullptr) return nullptr;
    const std::int64_t size = Base64TextSize(length, width);
    if (size < 0 || size > kLargestCount) return nullptr;
    *holder = static_cast<char*>(HeapAllocate(static_cast<std::size_t>(size) + 1));
    if (*holder == nullptr) return nullptr;
    PlatformPrepareLargeBlock(*holder, static_cast<std::size_t>(size) + 1);

    char* end = EncodeBase64Into(data, length, width, crlf, *holder);
    // The reserve always holds the text; text past it is no text, given up
    // like any other failure rather than reported on standard output, where
    // it would land inside a page.
    if (end - *holder > size) {
        std::free(*holder);
        *holder = nullptr;
        return nullptr;
    }
    *end = '\0';
    return *holder;
}

Base64Stream StartBase64Stream(std::int32_t width, std::int16_t crlf) {
    return {EffectiveLineWidth(width), crlf, 0};
}

std::size_t Base64ChunkBound(std::size_t length) {
    // Four characters a group, the last one padded; at most one break per
    // group (width 4) and one more for a line finished at the start.
    const std::size_t groups = length / 3 + 1;
    return 4 * groups + 2 * groups + 2;
}

std::size_t Base64ChunkLength(std::int32_t width, std::size_t wanted) {
    const std::int32_t w = EffectiveLineWidth(width);
    const std::size_t lineBytes = w == 0 ? 3 : 3 * static_cast<std::size_t>(w / 4);
    if (lineBytes > wanted) return wanted / 3 * 3;
    return wanted / lineBytes * lineBytes;
}

namespace {

// Groups up to the end of the line the stream is on, then its break.
char* FinishLine(Base64Stream* stream, const unsigned char** data, std::size_t* groups,
                 const unsigned char* end, char* out) {
    const std::int64_t room = (stream->width - stream->column) / 4;
    const std::size_t take = std::min<std::size_t>(*groups, static_cast<std::size_t>(room));
    out = EncodeLines(*data, take, 0, end, stream->crlf, out);
    *data += 3 * take;
    *groups -= take;
    stream->column += 4 * static_cast<std::int64_t>(take);
    if (stream->column == stream->width) {
        out = AppendBreak(out, stream->crlf);
        stream->column = 0;
    }
    return out;
}

}  // namespace

char* EncodeBase64Chunk(Base64Stream* stream, const unsigned char* data, std::size_t length,
                        bool last, char* out) {
    const unsigned char* const end = data + length;
    std::size_t groups = length / 3;
    if (stream->column != 0) out = FinishLine(stream, &data, &groups, end, out);
    // The line is now at its start, or the chunk is used up.
    const std::size_t perLine = static_cast<std::size_t>(stream->width / 4);
    out = EncodeLines(data, groups, perLine, end, stream->crlf, out);
    if (perLine != 0) stream->column += 4 * static_cast<std::int64_t>(groups % perLine);
    data += 3 * groups;
    if (!last) return out;
    return EncodeTail(data, static_cast<std::int32_t>(length % 3), out);
}
