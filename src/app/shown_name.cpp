#include "app/shown_name.h"

#include "platform/platform.h"

namespace {

bool IsC0OrDel(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// U+0080..U+009F in UTF-8: C2 80..C2 9F.
bool IsC1At(const std::string& text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool Shielded(std::FILE* stream) { return stream == stderr || PlatformIsTerminal(stream); }

// The length of the well-formed UTF-8 character at `at` (overlong forms,
// surrogates and code points past U+10FFFF are not); 0 for none.
std::size_t Utf8LengthAt(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

}  // namespace

std::string WithoutControls(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte >= 0x80 ? Utf8LengthAt(text, at) : 1;
        if (IsC1At(text, at) || IsC0OrDel(byte)) {
            shown += '?';
        } else if (length == 0 && byte <= 0x9F) {
            // A lone byte of C1's range is CSI, OSC... to a terminal that
            // reads 8-bit controls, or in a locale that is not UTF-8.
            shown += '?';
        } else if (length == 0) {
            shown += text[at];
        } else {
            shown.append(text, at, length);
        }
        at += length == 0 ? 1 : length;
    }
    return shown;
}

std::string ShownMessage(std::FILE* stream, const std::string& message) {
    if (message.empty() || !Shielded(stream)) return message;
    return WithoutControls(message.substr(0, message.size() - 1)) + message.back();
}
