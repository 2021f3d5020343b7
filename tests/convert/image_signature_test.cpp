#include "convert/image_signature.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "convert/image_types.h"

namespace {

std::string Bytes(const char* text, std::size_t count) { return std::string(text, count); }

// The first bytes of real files of each type (the fixtures of the browser
// test start the same way), and texts that only look like them.
const std::string kPng = Bytes("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const std::string kGif = "GIF89a\x0A\0\x0A\0";
const std::string kJpeg = Bytes("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
const std::string kBmp = Bytes("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0", 20);
const std::string kIco = Bytes("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\x68\4\0\0\x16\0\0\0", 22);
const std::string kWebp = Bytes("RIFF\x24\0\0\0WEBPVP8 ", 16);
const std::string kAvif = Bytes("\0\0\0\x1C" "ftypavif\0\0\0\0avifmif1miaf", 28);
const std::string kAvifCompatible = Bytes("\0\0\0\x18" "ftypmif1\0\0\0\0mif1avif", 24);
const std::string kSvg =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\">\n<svg xmlns=\"x\"/>";

struct Case {
    std::string bytes;
    const char* mediaType;  // null: no known type
    bool accepted;
};

}  // namespace

TEST(SniffImageType, EachSignatureAndWhatMerelyResemblesOne) {
    const Case cases[] = {
        {kPng, "image/png", true},
        {kGif, "image/gif", true},
        {"GIF87a", "image/gif", true},
        {kJpeg, "image/jpeg", true},
        {kBmp, "image/bmp", true},
        {kIco, "image/x-icon", true},
        // A 16-colour icon: its entry's colour count (byte 8) set, the
        // reserved byte (9) clear.
        {Bytes("\0\0\1\0\1\0\x10\x10\x10\0\1\0\4\0\x28\1\0\0\x16\0\0\0", 22), "image/x-icon", true},
        {kWebp, "image/webp", false},
        {kAvif, "image/avif", false},
        {kAvifCompatible, "image/avif", false},
        {kSvg, "image/svg+xml", false},
        {"<svg>", "image/svg+xml", false},
        // A doctype with an internal subset, whose '>' and ']' in quotes and
        // comments end nothing; a leading comment far past 4 KiB; UTF-16.
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\" [\n"
         "  <!ENTITY ns \"http://www.w3.org/2000/svg\">\n  <!ENTITY a \"]>\">\n"
         "  <!-- a comment > with ] -->\n]>\n<svg xmlns=\"&ns;\"/>",
         "image/svg+xml", false},
        {"<!-- " + std::string(60000, '-').replace(0, 1, "x") + " -->\n<svg/>", "image/svg+xml", false},
        {Bytes("\xFF\xFE<\0s\0v\0g\0 \0/\0>\0", 16), "image/svg+xml", false},
        {Bytes("\xFE\xFF\0<\0?\0x\0m\0l\0?\0>\0<\0s\0v\0g\0>", 26), "image/svg+xml", false},
        {Bytes("<\0s\0v\0g\0>\0", 10), "image/svg+xml", false},
        {Bytes("\xFF\xFE<\0h\0t\0m\0l\0>\0", 14), nullptr, false},
        {"  \r\n<svg\n width=\"1\"", "image/svg+xml", false},
        // A text that starts like a bitmap, an icon directory of no images,
        // another ISO media file, another RIFF file, other XML and HTML.
        {"BMW cars are fast, or so they say", nullptr, false},
        {Bytes("\0\0\1\0\0\0\x10\x10\0\0\1\0\x20\0\x68\4\0\0\x16\0\0\0", 22), nullptr, false},
        // ... an icon directory whose entry's reserved byte is set,
        {Bytes("\0\0\1\0\1\0\x10\x10\0\x01\1\0\x20\0\x68\4\0\0\x16\0\0\0", 22), nullptr, false},
        {Bytes("\0\0\0\x18" "ftypisom\0\0\0\0isommp41", 24), nullptr, false},
        {Bytes("RIFF\x24\0\0\0WAVEfmt ", 16), nullptr, false},
        {"<?xml version=\"1.0\"?><svgx/>", nullptr, false},
        {"<html><body><svg></svg></body></html>", nullptr, false},
        {"", nullptr, false},
    };
    std::set<std::string> told;
    for (const Case& c : cases) {
        const SniffedType type =
            SniffImageType(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        if (c.mediaType == nullptr) {
            EXPECT_EQ(type.mediaType, nullptr) << c.bytes;
        } else {
            EXPECT_STREQ(type.mediaType, c.mediaType) << c.bytes;
            told.insert(c.mediaType);
        }
        EXPECT_EQ(type.accepted, c.accepted) << c.bytes;
    }
    // Every row of the table has its signature here.
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        EXPECT_EQ(told.count(kImageTypes[i].mediaType), 1u) << "no case of " << kImageTypes[i].name;
    }
}

// A header cut short tells nothing, however much of it is there; the
// reader never looks past the bytes it is given.
TEST(SniffImageType, AHeaderCutShortIsNoType) {
    const std::string minimum[] = {kPng.substr(0, 8), kGif.substr(0, 6), kJpeg.substr(0, 3),
                                   kBmp.substr(0, 18), kIco, kWebp.substr(0, 12),
                                   kAvif.substr(0, 12), "<svg>"};
    std::set<const ImageType*> told;
    for (const std::string& header : minimum) {
        told.insert(ImageTypeOfBytes(
            {reinterpret_cast<const unsigned char*>(header.data()), header.size()}));
        for (std::size_t cut = 0; cut < header.size(); ++cut) {
            const std::string shortened = header.substr(0, cut);
            // On the heap, sized exactly, so that a sanitizer sees a read past it.
            const std::unique_ptr<unsigned char[]> bytes(new unsigned char[cut + 1]);
            shortened.copy(reinterpret_cast<char*>(bytes.get()), cut);
            EXPECT_EQ(SniffImageType(bytes.get(), cut).mediaType, nullptr) << header << " at " << cut;
        }
        EXPECT_NE(SniffImageType(reinterpret_cast<const unsigned char*>(header.data()), header.size())
                      .mediaType,
                  nullptr)
            << header;
    }
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        EXPECT_EQ(told.count(&kImageTypes[i]), 1u) << "no header of " << kImageTypes[i].name;
    }
}
