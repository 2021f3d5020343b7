// The encoder against the plain reference encoder, and back through a
// decoder; and the page writer, in chunks of a size the input chooses,
// against the reference page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert/base64.h"
#include "convert/page_writer.h"
#include "support/encoder_loops.h"
#include "support/reference_page.h"

namespace {

// Gives the index of c in the alphabet, or -1. NUL is excluded because strchr finds the alphabet's
// terminating NUL.
int ValueOf(char c) {
    const char* found = std::strchr(kBase64Alphabet, c);
    return found != nullptr && c != '\0' ? static_cast<int>(found - kBase64Alphabet) : -1;
}

// Decodes text of whole groups, skipping line breaks.
std::string Decode(const std::string& text) {
    // Line breaks are dropped first. Any count of digits that is not a multiple of four aborts.
    std::string digits;
    for (const char c : text) {
        if (c != '\r' && c != '\n') digits += c;
    }
    if (digits.size() % 4 != 0) std::abort();
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 4) {
        int values[4];
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            // '=' counts as a pad and adds zero bits. Any other character outside the alphabet
            // aborts.
            values[k] = digits[i + k] == '=' ? (++pads, 0) : ValueOf(digits[i + k]);
            if (values[k] < 0) std::abort();
        }
        // Four 6-bit values fill 24 bits. One pad keeps two bytes, and two pads keep one.
        const unsigned v = (unsigned(values[0]) << 18) | (unsigned(values[1]) << 12) |
                           (unsigned(values[2]) << 6) | unsigned(values[3]);
        bytes += static_cast<char>(v >> 16);
        if (pads < 2) bytes += static_cast<char>(v >> 8);
        if (pads < 1) bytes += static_cast<char>(v);
    }
    return bytes;
}

// Keeps the whole page in memory, and every write succeeds.
class StringSink : public PageSink {
public:
    bool Write(const char* bytes, std::size_t count) override {
        text.append(bytes, count);
        return true;
    }
    std::string text;
};

// The width goes to WritePage unchanged but through ReferenceLineWidth to the reference page. The
// page must come out complete and match byte for byte.
void CheckPage(const std::string& bytes, int width, std::size_t chunk) {
    PageNames names;
    names.name = names.alt = "a.png";
    names.type = "image/png";
    MemorySource source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    StringSink sink;
    if (!WritePage(names, &source, static_cast<std::int64_t>(bytes.size()), width, &sink, chunk)
             .Complete() ||
        sink.text != ReferencePage("a.png", "a.png", "png", bytes, ReferenceLineWidth(width))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size < 3) return 0;
    // For example, 0x80 and 0 give -128*3+0 = -384, and 0x7F and 6 give 127*3+6 = 387.
    const int width = static_cast<std::int8_t>(input[0]) * 3 + input[1] % 7;  // -384 to 387
    const bool crlf = (input[2] & 1) != 0;
    const std::vector<Base64Loop> loops = Base64LoopsHere();
    // Bit 0 of input[2] picked the line ending; the remaining bits pick the encoding loop, modulo
    // the number available.
    UseBase64Loop(loops[input[2] / 2 % loops.size()].encode);
    const std::string bytes(reinterpret_cast<const char*>(input + 3), size - 3);
    char* text = nullptr;
    EncodeString64(reinterpret_cast<const unsigned char*>(bytes.data()), &text,
                   static_cast<std::int32_t>(bytes.size()), width, crlf ? 1 : 0);
    // A null text means the encoder refused, which fails the run.
    if (text == nullptr) std::abort();
    const std::string encoded(text);
    std::free(text);
    if (encoded != ReferenceBase64(bytes, ReferenceLineWidth(width), crlf ? "\r\n" : "\n")) std::abort();
    if (Decode(encoded) != bytes) std::abort();
    // input[2]/8 ranges from 0 to 31, so the chunk is a multiple of three from 3 to 96.
    CheckPage(bytes, width, 3 + input[2] / 8 * 3);
    return 0;
}
