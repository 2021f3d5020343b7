#include "app/clipboard_texts.h"

#include <cstdio>

#include "convert/base64.h"

namespace {

constexpr char kStartFragment[] = "<!--StartFragment-->";
constexpr char kEndFragment[] = "<!--EndFragment-->";

// The header's offsets are counted from its first byte, and its own length
// does not change with them: ten digits each.
std::string HtmlHeader(std::size_t startHtml, std::size_t endHtml, std::size_t startFragment,
                       std::size_t endFragment) {
    char header[160];
    std::snprintf(header, sizeof header,
                  "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\n"
                  "StartFragment:%010zu\r\nEndFragment:%010zu\r\n",
                  startHtml, endHtml, startFragment, endFragment);
    return header;
}

std::string Base64Of(const std::string& text) {
    std::string encoded(static_cast<std::size_t>(Base64TextLength(static_cast<std::int64_t>(text.size()), 0)),
                        '\0');
    if (!encoded.empty()) {
        EncodeBase64Into(reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<std::int32_t>(text.size()), 0, 0, &encoded[0]);
    }
    return encoded;
}

}  // namespace

bool FindImageElement(const std::string& text, std::size_t* start, std::size_t* end) {
    const std::size_t open = text.find("<img ");
    if (open == std::string::npos) return false;
    // Inside the element every quote is escaped or encoded: the first "/>"
    // after a quote ends it.
    const std::size_t close = text.find("\"/>", open);
    if (close == std::string::npos) return false;
    *start = open;
    *end = close + 3;
    return true;
}

std::string HtmlClipboardFormat(const std::string& text) {
    std::size_t start = 0, end = 0;
    if (!FindImageElement(text, &start, &end)) return {};
    // The page keeps its own html and body; the element alone gets them.
    const bool page = text.find("<html>") < start;
    const std::string before = page ? text.substr(0, start) : "<html><body>\r\n";
    const std::string after = page ? text.substr(end) : "\r\n</body></html>\r\n";
    const std::string html = before + kStartFragment + text.substr(start, end - start) +
                             kEndFragment + after;
    const std::size_t headerLength = HtmlHeader(0, 0, 0, 0).size();
    const std::size_t fragment = headerLength + before.size() + sizeof kStartFragment - 1;
    return HtmlHeader(headerLength, headerLength + html.size(), fragment,
                      fragment + (end - start)) +
           html;
}

std::string TerminalClipboardSequence(const std::string& text, TerminalWrap wrap) {
    const std::string encoded = Base64Of(text);
    switch (wrap) {
        case TerminalWrap::None: return "\x1b]52;c;" + encoded + "\x07";
        // tmux passes a DCS on with each ESC inside doubled.
        case TerminalWrap::Tmux: return "\x1bPtmux;\x1b\x1b]52;c;" + encoded + "\x07\x1b\\";
        case TerminalWrap::Screen: break;
    }
    // screen passes a DCS of at most 768 bytes: the sequence goes in pieces.
    constexpr std::size_t kPiece = 512;
    std::string sequence = "\x1bP\x1b]52;c;";
    for (std::size_t at = 0; at < encoded.size(); at += kPiece) {
        if (at != 0) sequence += "\x1b\\\x1bP";
        sequence += encoded.substr(at, kPiece);
    }
    return sequence + "\x07\x1b\\";
}
