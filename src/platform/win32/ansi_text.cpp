/*
 * Turns UTF-8 text into a Windows code page one code point at a time. AnsiFromUtf8 decodes each
 * point with NextCodePoint and asks AnsiBytesOf for its bytes. AnsiBytesOf keeps bytes only when
 * they decode back to the same UTF-16 units.
 */
#include "platform/win32/ansi_text.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

bool AnsiBytesOf(unsigned codePage, long codePoint, std::string* bytes) {
    if (codePoint < 0x80) {
        *bytes = std::string(1, static_cast<char>(codePoint));
        return true;
    }
    // Lone surrogates are no characters, so no code page holds one.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    const std::wstring units = WideOfCodePoint(codePoint);
    if (codePage == CP_UTF8) {
        *bytes = Utf8FromWide(units);
        return true;
    }
    char buffer[8];
    BOOL lacking = FALSE;
    const int count = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units.data(),
                                          static_cast<int>(units.size()), buffer, sizeof buffer,
                                          nullptr, &lacking);
    // `lacking` is set when the default character stood in.
    if (count <= 0 || lacking) return false;
    wchar_t back[4];
    const int backCount =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, buffer, count, back, 4);
    // An empty decode never equals the non-empty units, so it fails too.
    if (units != std::wstring(back, backCount > 0 ? backCount : 0)) return false;
    *bytes = std::string(buffer, static_cast<std::size_t>(count));
    return true;
}

std::string AnsiFromUtf8(unsigned codePage, const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const long codePoint = NextCodePoint(text, &at);
        std::string bytes;
        // A byte that starts no UTF-8 sequence is copied as it stands.
        if (codePoint == kNotUtf8) {
            out += text[start];
        } else if (AnsiBytesOf(codePage, codePoint, &bytes)) {
            out += bytes;
        } else {
            out += '?';
        }
    }
    return out;
}
