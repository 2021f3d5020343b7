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

}  // namespace

std::string WithoutControls(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsC1At(text, at)) {
            shown += '?';
            ++at;
        } else {
            shown += IsC0OrDel(static_cast<unsigned char>(text[at])) ? '?' : text[at];
        }
    }
    return shown;
}

std::string ShownMessage(std::FILE* stream, const std::string& message) {
    if (message.empty() || !Shielded(stream)) return message;
    return WithoutControls(message.substr(0, message.size() - 1)) + message.back();
}
