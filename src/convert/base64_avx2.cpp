// The AVX2 loop: eight groups at a time.
#include "convert/base64_loops.h"

#ifdef PIXSLING_X86_LOOPS
#include "convert/base64_groups.h"

#include <immintrin.h>

namespace {

// Each 128-bit lane takes 12 input bytes (it reads 16, so 28 bytes must be
// readable) and gives 16 characters; the last few groups go the plain way.
__attribute__((target("avx2"))) char* EncodeGroupsAvx2(const unsigned char* data,
                                                      std::size_t groups,
                                                      std::ptrdiff_t readable, char* out) {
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
    return EncodeGroupsPlain(data, groups, out);
}

}  // namespace

char* EncodeLinesAvx2(const unsigned char* data, std::size_t groups, std::size_t perLine,
                      const unsigned char* end, std::int16_t crlf, char* out) {
    return EncodeLinesThrough<EncodeGroupsAvx2>(data, groups, perLine, end, crlf, out);
}
#endif
