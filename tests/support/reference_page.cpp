/*
 * Builds the expected output without the tool's code: a hand-written Base64 encoder, the rounding
 * of a requested line width, and the HTML page that wraps the encoded image, with CRLF line ends.
 */
#include "support/reference_page.h"

std::string ReferenceBase64(const std::string& bytes, int width, const std::string& lineBreak) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(bytes.size() / 3 * 4 * (width > 0 ? 2 : 1) + 8);
    std::size_t encoded = 0;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(v >> shift) & 63];
        encoded += 4;
        // Breaks come only after whole 4-character groups, so width must already be a multiple of
        // 4; for example, width 8 breaks after every 6 input bytes. No break follows the padded
        // tail.
        if (width > 0 && encoded % static_cast<std::size_t>(width) == 0) out += lineBreak;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two characters and "=="; two leftover bytes give three
        // characters and "=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int ReferenceLineWidth(int width) {
    if (width < 4) return 0;
    // Rounds up to the next multiple of 4: 5 gives 8, and 8 stays 8. The long long keeps widths
    // near the int limit from overflowing before the check.
    const long long rounded = static_cast<long long>(width) + (4 - width % 4) % 4;
    return rounded > 2147483647LL ? 0 : static_cast<int>(rounded);
}

std::string ReferencePage(const std::string& path, const std::string& name,
                           const std::string& type, const std::string& bytes, int width) {
    return "<html><head></head><body>\r\nFile: " + name + "<p>\r\n<img alt=\"Inline image: " +
           path + "\" src=\"data:image/" + type + ";base64," +
           ReferenceBase64(bytes, width, "\r\n") + "\"/>\r\n</body></html>\r\n";
}
