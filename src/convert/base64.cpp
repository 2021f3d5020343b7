#include "convert/base64.h"

#include "convert/heap.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace {

constexpr std::int64_t kLargestCount = std::numeric_limits<std::int32_t>::max();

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

// Same characters as EncodeTriplet, without the scratch group.
inline char* EncodeGroupsScalar(const unsigned char* data, std::int32_t groups, char* out) {
    for (std::int32_t k = 0; k < groups; ++k, data += 3, out += 4) {
        const unsigned value = (unsigned{data[0]} << 16) | (unsigned{data[1]} << 8) | data[2];
        std::memcpy(out, kPairs.pairs[value >> 12], 2);
        std::memcpy(out + 2, kPairs.pairs[value & 0xFFF], 2);
    }
    return out;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PIXSLING_HAVE_AVX2 1

// Eight groups at a time: each 128-bit lane takes 12 input bytes (it reads
// 16, so 28 bytes must be readable) and gives 16 characters.
__attribute__((target("avx2"))) char* EncodeGroupsAvx2(const unsigned char* data,
                                                      std::int32_t groups, std::int64_t readable,
                                                      char* out) {
    // Each group's bytes b0 b1 b2 as the 32-bit word b1 b0 b2 b1: its low
    // half holds c0 (bits 15-10) and c1 (9-4), its high half c2 (11-6), c3 (5-0).
    const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,
                                            1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    // What to add to a 6-bit value for its character, chosen by its range.
    const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19,
                                             -16, 0, 0, 65, 71, -4, -4, -4, -4, -4, -4, -4, -4,
                                             -4, -4, -19, -16, 0, 0);
    while (groups >= 8 && readable >= 28) {
        const __m256i loaded = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 12)), 1);
        const __m256i words = _mm256_shuffle_epi8(loaded, spread);
        const __m256i c0c2 = _mm256_mulhi_epu16(_mm256_and_si256(words, _mm256_set1_epi32(0x0FC0FC00)),
                                                _mm256_set1_epi32(0x04000040));
        const __m256i c1c3 = _mm256_mullo_epi16(_mm256_and_si256(words, _mm256_set1_epi32(0x003F03F0)),
                                                _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(c0c2, c1c3);
        __m256i range = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        range = _mm256_sub_epi8(range, _mm256_cmpgt_epi8(values, _mm256_set1_epi8(25)));
        const __m256i text = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), text);
        data += 24;
        readable -= 24;
        out += 32;
        groups -= 8;
    }
    return EncodeGroupsScalar(data, groups, out);
}

// Sixteen groups at a time with AVX-512 VBMI: one byte permutation spreads
// each group's bytes b0 b1 b2 into the word b1 b0 b2 b1, one multishift
// picks its four 6-bit values, and a second permutation looks them up in the
// alphabet.
struct Avx512Tables {
    __m512i spread;    // each group's bytes b0 b1 b2 to the word b1 b0 b2 b1
    __m512i offsets;   // bit offsets of c0, c1, c2, c3 in each word of a qword
    __m512i alphabet;
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline Avx512Tables MakeAvx512Tables() {
    return {_mm512_setr_epi32(0x01020001, 0x04050304, 0x07080607, 0x0a0b090a, 0x0d0e0c0d,
                              0x10110f10, 0x13141213, 0x16171516, 0x191a1819, 0x1c1d1b1c,
                              0x1f201e1f, 0x22232122, 0x25262425, 0x28292728, 0x2b2c2a2b,
                              0x2e2f2d2e),
            _mm512_set1_epi64(0x3036242a1016040aLL), _mm512_loadu_si512(kBase64Alphabet)};
}

// The zero-masked forms, with every lane kept, are the plain instructions;
// GCC 12 warns about the unmasked ones' intrinsics.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i EncodeSixteenGroups(
    __m512i bytes, const Avx512Tables& tables) {
    constexpr __mmask64 kAll = ~0ULL;
    const __m512i words = _mm512_maskz_permutexvar_epi8(kAll, tables.spread, bytes);
    const __m512i values = _mm512_maskz_multishift_epi64_epi8(kAll, tables.offsets, words);
    return _mm512_maskz_permutexvar_epi8(kAll, values, tables.alphabet);
}

// Masked loads never touch a byte beyond the groups, and a masked store
// takes the last, shorter run.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) char* EncodeGroupsAvx512(
    const unsigned char* data, std::int32_t groups, std::int64_t readable, char* out) {
    const Avx512Tables tables = MakeAvx512Tables();
    while (groups >= 16) {
        const __m512i bytes = readable >= 64 ? _mm512_loadu_si512(data)
                                             : _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFULL, data);
        readable -= 48;
        _mm512_storeu_si512(out, EncodeSixteenGroups(bytes, tables));
        data += 48;
        out += 64;
        groups -= 16;
    }
    // A masked store is slow on some processors: only the last run has one.
    if (groups > 0) {
        const __m512i bytes = _mm512_maskz_loadu_epi8((1ULL << (3 * groups)) - 1, data);
        _mm512_mask_storeu_epi8(out, (1ULL << (4 * groups)) - 1,
                                EncodeSixteenGroups(bytes, tables));
        out += 4 * groups;
    }
    return out;
}

// Whole lines of sixteen groups or more, straight into the text: each run
// of sixteen groups is one store, and the line's last run is moved back to
// end where the line ends, overlapping the run before it, so no store is
// masked and no line goes through a scratch copy.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) char* EncodeLinesAvx512(
    const unsigned char** data, std::int32_t* groups, std::int32_t perLine,
    const unsigned char* end, std::int16_t crlf, char* out) {
    const Avx512Tables tables = MakeAvx512Tables();
    for (; *groups >= perLine; *groups -= perLine) {
        for (std::int32_t first = 0; first < perLine; first += 16) {
            const std::int32_t run = first + 16 <= perLine ? first : perLine - 16;
            const unsigned char* from = *data + 3 * run;
            const __m512i bytes = end - from >= 64 ? _mm512_loadu_si512(from)
                                                   : _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFULL, from);
            _mm512_storeu_si512(out + 4 * run, EncodeSixteenGroups(bytes, tables));
        }
        *data += 3 * static_cast<std::size_t>(perLine);
        out += 4 * static_cast<std::size_t>(perLine);
        if (crlf != 0) *out++ = '\r';
        *out++ = '\n';
    }
    return out;
}

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

bool ProcessorHasAvx512Vbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vbmi") != 0;
}

bool useAvx2 = ProcessorHasAvx2();
bool useAvx512 = ProcessorHasAvx512Vbmi();
#else
bool useAvx2 = false;
bool useAvx512 = false;
#endif

// `readable` is how many bytes from `data` on may be read.
inline char* EncodeGroups(const unsigned char* data, std::int32_t groups, std::int64_t readable,
                          char* out) {
#ifdef PIXSLING_HAVE_AVX2
    if (useAvx512) return EncodeGroupsAvx512(data, groups, readable, out);
    if (useAvx2) return EncodeGroupsAvx2(data, groups, readable, out);
#endif
    (void)readable;
    return EncodeGroupsScalar(data, groups, out);
}

inline char* AppendBreak(char* out, std::int16_t crlf) {
    if (crlf != 0) *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Eight lines at a time are encoded in one run, which holds a whole number
// of the fast loop's eight groups whatever the width, into a scratch text
// that then goes out line by line with the breaks between.
constexpr std::int32_t kMostGroupsPerBlockLine = 64;

char* EncodeLinesInBlocks(const unsigned char** data, std::int32_t* groups, std::int32_t perLine,
                          const unsigned char* end, std::int16_t crlf, char* out) {
    char scratch[8 * 4 * kMostGroupsPerBlockLine];
    const std::size_t lineLength = 4 * static_cast<std::size_t>(perLine);
    const std::int32_t blockGroups = 8 * perLine;
    while (*groups >= blockGroups) {
        EncodeGroups(*data, blockGroups, end - *data, scratch);
        for (int line = 0; line < 8; ++line) {
            std::memcpy(out, scratch + line * lineLength, lineLength);
            out = AppendBreak(out + lineLength, crlf);
        }
        *data += 3 * static_cast<std::size_t>(blockGroups);
        *groups -= blockGroups;
    }
    return out;
}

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
    const unsigned char* const end = data + length;
    std::int32_t groups = length / 3;
    const std::int32_t perLine = EffectiveLineWidth(width) / 4;
#ifdef PIXSLING_HAVE_AVX2
    if (useAvx512 && perLine >= 16) out = EncodeLinesAvx512(&data, &groups, perLine, end, crlf, out);
#endif
    if (perLine != 0 && perLine <= kMostGroupsPerBlockLine) {
        out = EncodeLinesInBlocks(&data, &groups, perLine, end, crlf, out);
    }
    // Whole lines, each followed by its break, then what is left.
    while (perLine != 0 && groups >= perLine) {
        out = EncodeGroups(data, perLine, end - data, out);
        data += 3 * static_cast<std::size_t>(perLine);
        groups -= perLine;
        out = AppendBreak(out, crlf);
    }
    out = EncodeGroups(data, groups, end - data, out);
    return EncodeTail(data + 3 * static_cast<std::size_t>(groups), length % 3, out);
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
    out = EncodeGroups(*data, static_cast<std::int32_t>(take), end - *data, out);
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
    if (stream->width == 0) {
        out = EncodeGroups(data, static_cast<std::int32_t>(groups), end - data, out);
        data += 3 * groups;
    } else {
        if (stream->column != 0) out = FinishLine(stream, &data, &groups, end, out);
        // Whole lines, each with its break, as the one-piece encoder makes them.
        const std::size_t lineGroups = static_cast<std::size_t>(stream->width / 4);
        const std::size_t lines = groups / lineGroups;
        if (lines > 0) {
            out = EncodeBase64Into(data, static_cast<std::int32_t>(3 * lines * lineGroups),
                                   stream->width, stream->crlf, out);
            data += 3 * lines * lineGroups;
            groups -= lines * lineGroups;
        }
        if (groups > 0) out = FinishLine(stream, &data, &groups, end, out);
    }
    if (!last) return out;
    return EncodeTail(data, static_cast<std::int32_t>(length % 3), out);
}

bool UseFastBase64(bool enabled) {
#ifdef PIXSLING_HAVE_AVX2
    useAvx2 = enabled && ProcessorHasAvx2();
    useAvx512 = enabled && ProcessorHasAvx512Vbmi();
#else
    (void)enabled;
#endif
    return useAvx2 || useAvx512;
}

bool UseAvx512Base64(bool enabled) {
#ifdef PIXSLING_HAVE_AVX2
    useAvx512 = enabled && ProcessorHasAvx512Vbmi();
    return useAvx512;
#else
    (void)enabled;
    return false;
#endif
}
