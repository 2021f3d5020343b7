#include "support/odd_images.h"

#include <cstdint>
#include <cstdlib>

#include "support/temp_dir.h"

namespace {

std::string Big16(unsigned value) {
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}
std::string Big32(std::uint32_t value) { return Big16(value >> 16) + Big16(value & 0xFFFF); }
std::string Little16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
std::string Little32(std::uint32_t value) { return Little16(value & 0xFFFF) + Little16(value >> 16); }
unsigned ReadBig16(const std::string& b, std::size_t at) {
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}
std::uint32_t ReadBig32(const std::string& b, std::size_t at) {
    return (std::uint32_t{ReadBig16(b, at)} << 16) | ReadBig16(b, at + 2);
}

// ---- JPEG ----------------------------------------------------------------

// An APP1 segment whose body is `identifier` and a little-endian TIFF
// header whose first directory holds only the orientation, as a SHORT.
std::string ExifSegment(const std::string& identifier, unsigned orientation) {
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + Little16(1) + Little16(0x0112) +
                             Little16(3) + Little32(1) + Little16(orientation) + Little16(0) +
                             Little32(0);
    const std::string body = identifier + tiff;
    return "\xFF\xE1" + Big16(static_cast<unsigned>(body.size() + 2)) + body;
}
std::string Exif(unsigned orientation, char pad = '\0') {
    return ExifSegment(std::string("Exif\0", 5) + pad, orientation);
}

// Where the segment after the frame header starts.
std::size_t AfterFrame(const std::string& jpeg) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t next = at + 2 + ReadBig16(jpeg, at + 2);
        if (marker == 0xC0 || marker == 0xC2) return next;
        at = next;
    }
    return std::string::npos;
}

std::string BeforeFrame(const std::string& jpeg, const std::string& segments) {
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}
std::string PastFrame(const std::string& jpeg, const std::string& segments) {
    std::string bytes = jpeg;
    return bytes.insert(AfterFrame(jpeg), segments);
}

std::string JpegOfSize(const std::string& jpeg, unsigned width, unsigned height) {
    std::string bytes = jpeg;
    std::size_t at = 2;
    while (ReadBig16(bytes, at) != 0xFFC0 && ReadBig16(bytes, at) != 0xFFC2) {
        at += 2 + ReadBig16(bytes, at + 2);
    }
    // After the marker: length, precision, height, width.
    bytes.replace(at + 5, 4, Big16(height) + Big16(width));
    return bytes;
}

// ---- PNG and BMP, made whole ---------------------------------------------

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    return Big32(static_cast<std::uint32_t>(data.size())) + type + data + Big32(Crc32(type + data));
}

// A PNG whose header says `width` x `height`, with a few rows of pixels
// in one stored (uncompressed) deflate block: too few for the size, which
// a browser still shows.
std::string PngOfSize(std::uint32_t width, std::uint32_t height) {
    const std::string header = Big32(width) + Big32(height) + std::string("\x08\x02\0\0\0", 5);
    const std::string pixels(64, '\0');
    const std::string zlib = std::string("\x78\x01\x01", 3) + Little16(64) + Little16(0xFFFF ^ 64) +
                             pixels + Big32((64u << 16) | 1);  // Adler-32 of zero bytes
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) +
           PngChunk("IEND", "");
}

// A 24-bit bitmap whose header says `width` x `height` (negative: stored
// top-down), with 64 bytes of pixels.
std::string BmpOfSize(std::int32_t width, std::int32_t height) {
    const std::string info = Little32(40) + Little32(static_cast<std::uint32_t>(width)) +
                             Little32(static_cast<std::uint32_t>(height)) + Little16(1) +
                             Little16(24) + Little32(0) + Little32(0) + Little32(2835) +
                             Little32(2835) + Little32(0) + Little32(0);
    return "BM" + Little32(14 + 40 + 64) + Little32(0) + Little32(54) + info + std::string(64, '\0');
}

// ---- GIF -----------------------------------------------------------------

// Where the first image descriptor of a GIF starts.
std::size_t FirstFrame(const std::string& gif) {
    const auto flags = static_cast<unsigned char>(gif[10]);
    std::size_t at = 13 + ((flags & 0x80) != 0 ? 3 * (std::size_t{2} << (flags & 7)) : 0);
    while (at < gif.size() && gif[at] == 0x21) {
        at += 2;
        while (at < gif.size() && gif[at] != 0) at += 1 + static_cast<unsigned char>(gif[at]);
        ++at;
    }
    return at;
}

// `gif` with its logical screen and its first frame's place and size set
// (the frame's pixels stay as they are).
std::string GifWithFrame(const std::string& gif, unsigned screenWidth, unsigned screenHeight,
                         unsigned left, unsigned top, unsigned width, unsigned height) {
    std::string bytes = gif;
    bytes.replace(6, 4, Little16(screenWidth) + Little16(screenHeight));
    bytes.replace(FirstFrame(bytes) + 1, 8,
                  Little16(left) + Little16(top) + Little16(width) + Little16(height));
    return bytes;
}

// ---- WebP and AVIF -------------------------------------------------------

// A lossy WebP whose key frame asks for its width and its height to be
// upscaled (the top two bits of each 16-bit field).
std::string WithScaleBits(const std::string& webp) {
    std::string bytes = webp;
    bytes[27] = static_cast<char>(bytes[27] | 0x40);  // 5/4 across
    bytes[29] = static_cast<char>(bytes[29] | 0xC0);  // twice down
    return bytes;
}

// The box of `type` among those from `at` to `end`; npos for none.
std::size_t FindBox(const std::string& b, std::size_t at, std::size_t end, const char* type) {
    while (at + 8 <= end) {
        if (b.compare(at + 4, 4, type) == 0) return at;
        at += ReadBig32(b, at);
    }
    return std::string::npos;
}

struct AvifBoxes {
    std::size_t meta, iloc, iprp, ipco, ipma;
};

AvifBoxes FindAvifBoxes(const std::string& b) {
    AvifBoxes boxes{};
    boxes.meta = FindBox(b, 0, b.size(), "meta");
    const std::size_t metaEnd = boxes.meta + ReadBig32(b, boxes.meta);
    boxes.iloc = FindBox(b, boxes.meta + 12, metaEnd, "iloc");
    boxes.iprp = FindBox(b, boxes.meta + 12, metaEnd, "iprp");
    const std::size_t iprpEnd = boxes.iprp + ReadBig32(b, boxes.iprp);
    boxes.ipco = FindBox(b, boxes.iprp + 8, iprpEnd, "ipco");
    boxes.ipma = FindBox(b, boxes.iprp + 8, iprpEnd, "ipma");
    return boxes;
}

// avifenc's "ipma" (version 0, one-byte indices) written again as version
// 1 with flag 1: four-byte item IDs and two-byte indices. The boxes around
// it grow with it, and so do the offsets of the media data that follows.
std::string WithWideAssociations(const std::string& avif) {
    std::string b = avif;
    const AvifBoxes boxes = FindAvifBoxes(b);
    const std::size_t ipmaSize = ReadBig32(b, boxes.ipma);
    const std::uint32_t entries = ReadBig32(b, boxes.ipma + 12);
    std::string body = std::string("\x01\0\0\x01", 4) + Big32(entries);
    std::size_t at = boxes.ipma + 16;
    for (std::uint32_t e = 0; e < entries; ++e) {
        const unsigned item = ReadBig16(b, at);
        const auto count = static_cast<unsigned char>(b[at + 2]);
        body += Big32(item) + std::string(1, static_cast<char>(count));
        at += 3;
        for (unsigned a = 0; a < count; ++a, ++at) {
            const auto index = static_cast<unsigned char>(b[at]);
            body += Big16(((index & 0x80u) << 8) | (index & 0x7Fu));
        }
    }
    const std::string ipma = Big32(static_cast<std::uint32_t>(body.size() + 8)) + "ipma" + body;
    const std::uint32_t grown = static_cast<std::uint32_t>(ipma.size() - ipmaSize);
    b.replace(boxes.ipma, ipmaSize, ipma);
    for (const std::size_t box : {boxes.meta, boxes.iprp}) b.replace(box, 4, Big32(ReadBig32(b, box) + grown));
    // avifenc's "iloc": version 0, four-byte offsets and lengths, no base
    // offset; each extent's offset moves with the media data.
    const unsigned items = ReadBig16(b, boxes.iloc + 14);
    at = boxes.iloc + 16;
    for (unsigned i = 0; i < items; ++i) {
        const unsigned extents = ReadBig16(b, at + 4);
        at += 6;
        for (unsigned x = 0; x < extents; ++x, at += 8) b.replace(at, 4, Big32(ReadBig32(b, at) + grown));
    }
    return b;
}

std::string AvifOfSize(const std::string& avif, std::uint32_t width, std::uint32_t height) {
    std::string b = avif;
    const AvifBoxes boxes = FindAvifBoxes(b);
    const std::size_t ispe = FindBox(b, boxes.ipco + 8, boxes.ipco + ReadBig32(b, boxes.ipco), "ispe");
    return b.replace(ispe + 12, 8, Big32(width) + Big32(height));
}

bool Draw(const std::string& folder, const std::string& command, std::string* failure) {
    if (std::system(("cd '" + folder + "' && (" + command + ") >/dev/null 2>&1").c_str()) == 0) {
        return true;
    }
    *failure = "failed: " + command;
    return false;
}

}  // namespace

std::vector<OddImage> MakeOddImages(const std::string& folder, std::string* failure) {
    if (!Draw(folder, "convert -size 30x20 xc:blue odd-base.jpg", failure) ||
        !Draw(folder, "convert -size 20x15 xc:red odd-base.gif", failure) ||
        !Draw(folder, "convert -size 41x29 plasma: odd-lossy.png && cwebp -quiet odd-lossy.png -o odd-base.webp", failure) ||
        !Draw(folder, "convert -size 31x17 xc:red odd-avif.png && avifenc odd-avif.png odd-base.avif && "
                      "avifenc --irot 1 odd-avif.png odd-turned.avif", failure)) {
        return {};
    }
    const std::string jpeg = ReadFileBytes(folder + "/odd-base.jpg");
    const std::string gif = ReadFileBytes(folder + "/odd-base.gif");
    const std::string webp = ReadFileBytes(folder + "/odd-base.webp");
    const std::string avif = ReadFileBytes(folder + "/odd-base.avif");
    const std::string turned = ReadFileBytes(folder + "/odd-turned.avif");
    const std::string sixBytes = "\xFF\xE1" + Big16(8) + std::string("Exif\0\0", 6);
    return {
        // The first EXIF segment rules, wherever it stands before the scan.
        {"exif-after-frame.jpg", PastFrame(jpeg, Exif(6)), "20x30", true},
        {"exif-before-and-after-frame.jpg", PastFrame(BeforeFrame(jpeg, Exif(6)), Exif(1)), "20x30", true},
        {"exif-1-then-6.jpg", BeforeFrame(jpeg, Exif(1) + Exif(6)), "30x20", true},
        {"exif-6-then-1.jpg", BeforeFrame(jpeg, Exif(6) + Exif(1)), "20x30", true},
        {"exif-6-then-1-after-frame.jpg", PastFrame(jpeg, Exif(6) + Exif(1)), "20x30", true},
        // "Exif\0" and any sixth byte; a segment of six bytes is no EXIF.
        {"exif-ff.jpg", BeforeFrame(jpeg, Exif(6, '\xFF')), "20x30", false},
        {"exif-ff-after-frame.jpg", PastFrame(jpeg, Exif(6, '\xFF')), "20x30", false},
        {"exif-ff-then-1.jpg", BeforeFrame(jpeg, Exif(6, '\xFF') + Exif(1)), "20x30", false},
        {"exif-six-bytes-then-6.jpg", BeforeFrame(jpeg, sixBytes + Exif(6)), "20x30", false},
        {"exif-1-in-place-of-nul.jpg", BeforeFrame(jpeg, ExifSegment(std::string("Exif\1\0", 6), 6)), "30x20", true},
        {"jpeg-65500x8196.jpg", JpegOfSize(jpeg, 65500, 8196), "65500x8196", false},
        {"jpeg-65501x1.jpg", JpegOfSize(jpeg, 65501, 1), "", false},
        {"jpeg-65500x8197.jpg", JpegOfSize(jpeg, 65500, 8197), "", false},
        // The screen grows to take in the first frame.
        {"frame-past-screen.gif", GifWithFrame(gif, 10, 10, 0, 0, 20, 15), "20x15", false},
        {"frame-off-screen.gif", GifWithFrame(gif, 10, 10, 3, 4, 20, 15), "23x19", false},
        {"frame-past-corner.gif", GifWithFrame(gif, 30, 30, 15, 15, 20, 15), "35x30", false},
        {"frame-within-screen.gif", GifWithFrame(gif, 40, 40, 5, 5, 20, 15), "40x40", true},
        {"gif-23170x23170.gif", GifWithFrame(gif, 23170, 23170, 0, 0, 20, 15), "23170x23170", false},
        {"gif-23171x23171.gif", GifWithFrame(gif, 23171, 23171, 0, 0, 20, 15), "", false},
        {"png-2147483647x1.png", PngOfSize(2147483647, 1), "", false},
        {"png-1000000x1.png", PngOfSize(1000000, 1), "1000000x1", false},
        {"png-1x1000001.png", PngOfSize(1, 1000001), "", false},
        {"png-23170x23170.png", PngOfSize(23170, 23170), "23170x23170", false},
        {"png-23171x23171.png", PngOfSize(23171, 23171), "", false},
        {"png-65536x8192.png", PngOfSize(65536, 8192), "", false},
        {"bmp-65535x1.bmp", BmpOfSize(65535, 1), "65535x1", false},
        {"bmp-65536x1.bmp", BmpOfSize(65536, 1), "", false},
        {"bmp-1x65536.bmp", BmpOfSize(1, 65536), "", false},
        {"bmp-1x1000000-top-down.bmp", BmpOfSize(1, -1000000), "1x1000000", false},
        {"bmp-1x1000001-top-down.bmp", BmpOfSize(1, -1000001), "", false},
        {"bmp-537x1000000-top-down.bmp", BmpOfSize(537, -1000000), "", false},
        {"scale-bits.webp", WithScaleBits(webp), "41x29", true},
        {"ipma-version-1.avif", WithWideAssociations(avif), "31x17", true},
        {"ipma-version-1-turned.avif", WithWideAssociations(turned), "17x31", true},
        {"avif-32768x1.avif", AvifOfSize(avif, 32768, 1), "32768x1", false},
        {"avif-32769x1.avif", AvifOfSize(avif, 32769, 1), "", false},
        {"avif-16385x16384.avif", AvifOfSize(avif, 16385, 16384), "", false},
    };
}
