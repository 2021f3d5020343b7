// The AVX-512 VBMI loop: sixteen groups at a time. One byte permutation
// spreads each group's bytes b0 b1 b2 into the word b1 b0 b2 b1, one
// multishift picks its four 6-bit values, and a second permutation looks
// them up in the alphabet.
#include "convert/base64_loops.h"

#ifdef PIXSLING_X86_LOOPS
#include "convert/base64.h"
#include "convert/base64_groups.h"

#include <immintrin.h>

#define PIXSLING_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

struct Avx512Tables {
    __m512i spread;    // each group's bytes b0 b1 b2 to the word b1 b0 b2 b1
    __m512i offsets;   // bit offsets of c0, c1, c2, c3 in each word of a qword
    __m512i alphabet;
};

PIXSLING_AVX512 inline Avx512Tables MakeAvx512Tables() {
    return {_mm512_setr_epi32(0x01020001, 0x04050304, 0x07080607, 0x0a0b090a, 0x0d0e0c0d,
                              0x10110f10, 0x13141213, 0x16171516, 0x191a1819, 0x1c1d1b1c,
                              0x1f201e1f, 0x22232122, 0x25262425, 0x28292728, 0x2b2c2a2b,
                              0x2e2f2d2e),
            _mm512_set1_epi64(0x3036242a1016040aLL), _mm512_loadu_si512(kBase64Alphabet)};
}

// The zero-masked forms, with every lane kept, are the plain instructions;
// GCC 12 warns about the unmasked ones' intrinsics.
PIXSLING_AVX512 inline __m512i EncodeSixteenGroups(__m512i bytes, const Avx512Tables& tables) {
    constexpr __mmask64 kAll = ~0ULL;
    const __m512i words = _mm512_maskz_permutexvar_epi8(kAll, tables.spread, bytes);
    const __m512i values = _mm512_maskz_multishift_epi64_epi8(kAll, tables.offsets, words);
    return _mm512_maskz_permutexvar_epi8(kAll, values, tables.alphabet);
}

// Sixteen groups from 48 bytes, with a masked load where 64 are not readable.
PIXSLING_AVX512 inline __m512i LoadSixteenGroups(const unsigned char* data,
                                                 std::ptrdiff_t readable) {
    return readable >= 64 ? _mm512_loadu_si512(data)
                          : _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFULL, data);
}

// Masked loads never touch a byte beyond the groups, and a masked store
// takes the last, shorter run.
PIXSLING_AVX512 char* EncodeGroupsAvx512(const unsigned char* data, std::size_t groups,
                                         std::ptrdiff_t readable, char* out) {
    const Avx512Tables tables = MakeAvx512Tables();
    for (; groups >= 16; groups -= 16) {
        _mm512_storeu_si512(out, EncodeSixteenGroups(LoadSixteenGroups(data, readable), tables));
        readable -= 48;
        data += 48;
        out += 64;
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
PIXSLING_AVX512 char* EncodeLongLines(const unsigned char** data, std::size_t* groups,
                                      std::size_t perLine, const unsigned char* end,
                                      std::int16_t crlf, char* out) {
    const Avx512Tables tables = MakeAvx512Tables();
    for (; *groups >= perLine; *groups -= perLine) {
        for (std::size_t first = 0; first < perLine; first += 16) {
            const std::size_t run = first + 16 <= perLine ? first : perLine - 16;
            const unsigned char* from = *data + 3 * run;
            _mm512_storeu_si512(out + 4 * run,
                                EncodeSixteenGroups(LoadSixteenGroups(from, end - from), tables));
        }
        *data += 3 * perLine;
        out = AppendBreak(out + 4 * perLine, crlf);
    }
    return out;
}

}  // namespace

char* EncodeLinesAvx512(const unsigned char* data, std::size_t groups, std::size_t perLine,
                        const unsigned char* end, std::int16_t crlf, char* out) {
    if (perLine >= 16) out = EncodeLongLines(&data, &groups, perLine, end, crlf, out);
    return EncodeLinesThrough<EncodeGroupsAvx512>(data, groups, perLine, end, crlf, out);
}
#endif
