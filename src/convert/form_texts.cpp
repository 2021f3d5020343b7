/*
 * Escapes text byte by byte for a URI token, a Markdown description and a CSS identifier, without
 * decoding UTF-8. The helpers test ASCII ranges only, so a byte at 0x80 or above is
 * percent-encoded by the first function and kept as it is by the other two.
 */
#include "convert/form_texts.h"

#include <cctype>

namespace {

// Upper-case digits, as percent-encoding writes them; the CSS escape lowers them.
const char kHex[] = "0123456789ABCDEF";

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsAsciiPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// CSS's escape of a code point by its number, ended by a space so that a
// hex digit after it is not read as part of it.
std::string CssCodeEscape(unsigned char c) {
    std::string escape = "\\";
    // One hex digit below 0x10, two otherwise: a tab (0x09) becomes "\9 " and 0x1F becomes "\1f ".
    if (c >= 0x10) escape += static_cast<char>(std::tolower(kHex[c >> 4]));
    escape += static_cast<char>(std::tolower(kHex[c & 0xF]));
    return escape + " ";
}

}  // namespace

std::string PercentEncodeToken(const std::string& text) {
    std::string encoded;
    for (const unsigned char c : text) {
        if (IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '+' ||
            c == '/') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

std::string EscapeMarkdownText(const std::string& text) {
    std::string escaped;
    for (const unsigned char c : text) {
        if (c == 0) {
            escaped += "&#xFFFD;";  // as a Markdown parser reads a NUL
        } else if (IsControl(c)) {
            // In decimal: a line feed becomes "&#10;".
            escaped += "&#" + std::to_string(c) + ";";
        } else if (IsAsciiPunctuation(c)) {
            escaped += '\\';
            escaped += static_cast<char>(c);
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

std::string CssIdentifier(const std::string& text) {
    std::string identifier;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A digit that comes first, or second after a leading "-", is escaped by its number: "1a"
        // gives "\31 a" and "-1" gives "-\31 ".
        const bool leadingDigit = IsDigit(c) && (i == 0 || (i == 1 && text[0] == '-'));
        if (c == 0) {
            identifier += "\xEF\xBF\xBD";  // U+FFFD, as CSSOM writes a NUL
        } else if (IsControl(c) || leadingDigit) {
            identifier += CssCodeEscape(c);
        } else if (i == 0 && c == '-' && text.size() == 1) {
            identifier += "\\-";
        } else if (c >= 0x80 || c == '-' || c == '_' || IsDigit(c) || IsLetter(c)) {
            identifier += static_cast<char>(c);
        } else {
            // Other ASCII punctuation and the space take a backslash: "a.b" gives "a\.b".
            identifier += '\\';
            identifier += static_cast<char>(c);
        }
    }
    return identifier;
}
