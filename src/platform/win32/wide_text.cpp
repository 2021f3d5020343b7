/*
 * Converts between UTF-8 and UTF-16 one code point at a time. NextCodePoint checks a sequence's
 * lead byte, continuation bytes, shortest form and the 0x10FFFF ceiling, and WideOfCodePoint
 * splits the result into units. Utf8FromWide joins surrogate pairs and gives every other unit, a
 * lone surrogate included, to AppendUtf8.
 */
#include "platform/win32/wide_text.h"

namespace {

constexpr long kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsHighSurrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length a lead byte announces, 0 for a byte that leads nothing; the
// lead byte's share of the code point goes to `bits`.
int SequenceLength(unsigned char lead, long* bits) {
    struct Lead { unsigned char low, high, mask; int length; };
    // C0, C1 and F5 to FF lead nothing, since they could only start overlong or out-of-range
    // sequences; 80 to BF are continuations.
    static const Lead kLeads[] = {
        {0x00, 0x7F, 0x7F, 1}, {0xC2, 0xDF, 0x1F, 2}, {0xE0, 0xEF, 0x0F, 3}, {0xF0, 0xF4, 0x07, 4}};
    for (const Lead& candidate : kLeads) {
        if (lead >= candidate.low && lead <= candidate.high) {
            *bits = lead & candidate.mask;
            return candidate.length;
        }
    }
    return 0;
}

// The smallest code point each length may carry: anything below is overlong.
long SmallestOfLength(int length) {
    static const long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length 1 to 4: E0 80 80 decodes to 0, which is below 0x800, so it is refused.
    return kSmallest[length];
}

void AppendUtf8(long codePoint, std::string* out) {
    if (codePoint < 0x80) {
        out->push_back(static_cast<char>(codePoint));
        return;
    }
    int trailing = codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
    static const unsigned char kLeadMark[] = {0, 0xC0, 0xE0, 0xF0};
    // For 0xE9 there is one trailing byte: the lead is C0 | (0xE9 >> 6) = C3, and the trailing
    // byte is 80 | 0x29 = A9.
    out->push_back(static_cast<char>(kLeadMark[trailing] | (codePoint >> (6 * trailing))));
    while (trailing-- > 0) {
        out->push_back(static_cast<char>(0x80 | ((codePoint >> (6 * trailing)) & 0x3F)));
    }
}

}  // namespace

long NextCodePoint(const std::string& text, std::size_t* at) {
    const std::size_t start = *at;
    long codePoint = 0;
    const int length = SequenceLength(static_cast<unsigned char>(text[start]), &codePoint);
    *at = start + 1;
    if (length == 0 || start + length > text.size()) return kNotUtf8;
    for (int i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[start + i]);
        if (!IsContinuation(byte)) return kNotUtf8;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Surrogate values pass this check, so a lone surrogate's three-byte form decodes back to that
    // unit.
    if (codePoint < SmallestOfLength(length) || codePoint > 0x10FFFF) return kNotUtf8;
    *at = start + length;
    return codePoint;
}

std::wstring WideOfCodePoint(long codePoint) {
    if (codePoint < 0x10000) return std::wstring(1, static_cast<wchar_t>(codePoint));
    const long offset = codePoint - 0x10000;
    // 0x1F600 gives offset 0xF600, then D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
    return {static_cast<wchar_t>(0xD800 + (offset >> 10)),
            static_cast<wchar_t>(0xDC00 + (offset & 0x3FF))};
}

std::wstring WideFromUtf8(const std::string& text) {
    std::wstring wide;
    // No code point yields more units than it has bytes (four bytes give two units), so this
    // reserve is enough.
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const long codePoint = NextCodePoint(text, &at);
        wide += WideOfCodePoint(codePoint == kNotUtf8 ? kReplacement : codePoint);
    }
    return wide;
}

std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
    std::string utf8;
    utf8.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        long unit = static_cast<unsigned short>(text[i]);
        // Zero past the end is no low surrogate, so a final high surrogate stays alone.
        const long next = i + 1 < length ? static_cast<unsigned short>(text[i + 1]) : 0;
        if (IsHighSurrogate(unit) && IsLowSurrogate(next)) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        }
        AppendUtf8(unit, &utf8);
    }
    return utf8;
}

std::string Utf8FromWide(const std::wstring& text) {
    return Utf8FromWide(text.data(), text.size());
}
