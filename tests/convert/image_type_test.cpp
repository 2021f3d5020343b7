// The table of image types, each row checked against headers made by hand;
// and the type token of the data: URI, where only SVG differs from its
// extension.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "convert/inline_image.h"
#include "convert/image_types.h"
#include "convert/path_names.h"
#include "support/temp_dir.h"

TEST(ImageTypeToken, SvgGetsItsRegisteredTypeAndNothingElseChanges) {
    struct Case { const char* type; const char* token; };
    const Case cases[] = {
        {"svg", "svg+xml"}, {"SVG", "svg+xml"}, {"Svg", "svg+xml"},
        {"jpg", "jpg"},     {"JPG", "JPG"},     {"jpeg", "jpeg"}, {"png", "png"},
        {"gif", "gif"},     {"bmp", "bmp"},     {"ico", "ico"},   {"webp", "webp"},
        {"svgz", "svgz"},   {"sv", "sv"},       {"", ""},          {"pcx", "pcx"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ImageTypeToken(c.type), c.token) << c.type;
    EXPECT_EQ(ImageTypeToken(nullptr), nullptr);
}

TEST(ImageTypeToken, ThePageOfAnSvgFileDeclaresImageSvgXml) {
    const TempDir dir;
    const std::string path = dir.Write("dot.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    char* page = BuildInlineImage(path.c_str(), 72);
    ASSERT_NE(page, nullptr);
    const std::string text = page;
    std::free(page);
    EXPECT_NE(text.find("src=\"data:image/svg+xml;base64,PHN2Zy"), std::string::npos) << text;
}

namespace {

std::string Big32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
std::string Box(const std::string& type, const std::string& contents) {
    return Big32(static_cast<std::uint32_t>(8 + contents.size())) + type + contents;
}
std::string Bytes(const char* text, std::size_t count) { return std::string(text, count); }
std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The smallest AVIF header that names a primary item with a size and,
// where `turn` is given, a rotation of 90 degrees.
std::string Avif(std::uint32_t width, std::uint32_t height, bool turn) {
    const std::string fullBox = Bytes("\0\0\0\0", 4);
    const std::string ispe = Box("ispe", fullBox + Big32(width) + Big32(height));
    const std::string irot = Box("irot", "\x01");
    const std::string ipco = Box("ipco", ispe + (turn ? irot : ""));
    // Version 0, one entry: item 1, its properties 1 (essential) and 2.
    const std::string ipma = Box("ipma", fullBox + Big32(1) + Bytes("\0\x01", 2) +
                                              (turn ? Bytes("\x02\x81\x02", 3) : Bytes("\x01\x81", 2)));
    const std::string meta = Box("meta", fullBox + Box("pitm", fullBox + Bytes("\0\x01", 2)) +
                                             Box("iprp", ipco + ipma));
    return Box("ftyp", "avif" + Big32(0) + "mif1avif") + meta;
}

struct Row {
    const char* extension;
    const char* mediaType;
    bool accepted;
    std::string header;
    std::uint32_t width, height;
};

}  // namespace

// Each type of the table: its extensions, its signature, its media type,
// whether it needs "/FORCE", and the size its reader finds in a header made
// by hand.
TEST(ImageTypeTable, EachTypeItsExtensionSignatureAndSize) {
    const Row rows[] = {
        {".png", "image/png", true,
         Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x01\x2C\0\0\0\x02", 24), 300, 2},
        // The screen and the first frame's descriptor, which may reach past it.
        {".gif", "image/gif", true, Bytes("GIF89a\x01\x02\x07\0\0\0\0\x2C\0\0\0\0\x0A\0\x05\0", 22),
         513, 7},
        // The frame, and the scan's start, before which an EXIF segment
        // could still turn it.
        {".jpg", "image/jpeg", true,
         Bytes("\xFF\xD8\xFF\xE0\0\x04\0\0\xFF\xC0\0\x08\x08\x00\x02\x00\x03\0\xFF\xDA", 21), 3, 2},
        {".JPEG", "image/jpeg", true,
         Bytes("\xFF\xD8\xFF\xFF\xC2\0\x08\x08\x01\x00\x00\x80\0\xFF\xDA", 15), 128, 256},
        {".bmp", "image/bmp", true,
         Bytes("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x05\0\0\0\xFB\xFF\xFF\xFF", 26), 5, 5},
        {".ico", "image/x-icon", true,
         Bytes("\0\0\1\0\2\0\x10\x10\0\0\1\0\x20\0\0\0\0\0\0\0\0\0\0\0\0\0\1\0\x20\0\0\0\0\0\0\0\0\0",
               38),
         256, 256},
        {".webp", "image/webp", false,
         Bytes("RIFF\0\0\0\0WEBPVP8X\x0A\0\0\0\x10\0\0\0\xFF\x01\0\x09\0\0", 30), 512, 10},
        {".webp", "image/webp", false,
         Bytes("RIFF\0\0\0\0WEBPVP8 \0\0\0\0\0\0\0\x9D\x01\x2A\x21\0\x11\0", 30), 33, 17},
        {".webp", "image/webp", false,
         Bytes("RIFF\0\0\0\0WEBPVP8L\0\0\0\0\x2F\x04\x40\0\0", 25), 5, 2},
        {".avif", "image/avif", false, Avif(640, 480, false), 640, 480},
        {".AVIF", "image/avif", false, Avif(640, 480, true), 480, 640},
        {".svg", "image/svg+xml", false,
         "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\" 48px \" "
         "height='32'>",
         48, 32},
    };
    std::set<std::string> tested;
    for (const Row& row : rows) {
        tested.insert(LowerCase(row.extension));
        const ImageType* named = ImageTypeOfExtension(row.extension);
        ASSERT_NE(named, nullptr) << row.extension;
        EXPECT_STREQ(named->mediaType, row.mediaType) << row.extension;
        EXPECT_EQ(named->accepted, row.accepted) << row.extension;
        const ImageBytes bytes{reinterpret_cast<const unsigned char*>(row.header.data()),
                               row.header.size()};
        EXPECT_EQ(ImageTypeOfBytes(bytes), named) << row.extension;
        const ImageSize size = named->readSize(bytes);
        EXPECT_EQ(size.width, row.width) << row.extension;
        EXPECT_EQ(size.height, row.height) << row.extension;
    }
    for (const char* unknown : {".pcx", ".svgz", ".jpe", ".png.", "", ".tif"}) {
        EXPECT_EQ(ImageTypeOfExtension(unknown), nullptr) << unknown;
    }
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        for (const char* extension : kImageTypes[i].extensions) {
            if (extension == nullptr) continue;
            EXPECT_EQ(tested.count(extension), 1u) << "no row of " << extension;
        }
    }
}

// What messages and the checks of a page ask of each type: the article of
// its name ("an SVG image"), whether browsers show it under another type
// (a PNG named .jpg shows; an SVG named .png does not), and whether it is
// markup. A page token is the registered one that browsers insist on, so a
// row has one exactly where browsers show it only under its own type.
TEST(ImageTypeTable, EachTypeAsMessagesAndBrowsersTakeIt) {
    struct Expected {
        const char* name;
        const char* article;
        BrowserSniffing sniffing;
        ImageData data;
    };
    const BrowserSniffing any = BrowserSniffing::AnyType, own = BrowserSniffing::OwnTypeOnly;
    const Expected rows[] = {
        {"PNG", "a", any, ImageData::Binary},   {"GIF", "a", any, ImageData::Binary},
        {"JPEG", "a", any, ImageData::Binary},  {"BMP", "a", any, ImageData::Binary},
        {"ICO", "an", any, ImageData::Binary},  {"WebP", "a", any, ImageData::Binary},
        {"AVIF", "an", any, ImageData::Binary}, {"SVG", "an", own, ImageData::Markup},
    };
    ASSERT_EQ(std::size(rows), kImageTypeCount);
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        const ImageType& type = kImageTypes[i];
        const Expected& row = rows[i];
        ASSERT_STREQ(type.name, row.name);
        EXPECT_STREQ(type.article, row.article) << type.name;
        EXPECT_EQ(type.sniffing, row.sniffing) << type.name;
        EXPECT_EQ(ShownOnlyUnderOwnType(&type), row.sniffing == own) << type.name;
        EXPECT_EQ(type.data, row.data) << type.name;
        EXPECT_EQ(IsMarkup(&type), row.data == ImageData::Markup) << type.name;
        EXPECT_EQ(type.pageToken != nullptr, type.sniffing == own) << type.name;
    }
    EXPECT_FALSE(ShownOnlyUnderOwnType(nullptr));
    EXPECT_FALSE(IsMarkup(nullptr));
}

// Sizes a browser cannot take from the header are none.
TEST(ImageTypeTable, SvgSizesOnlyInPixels) {
    const ImageType* svg = ImageTypeOfExtension(".svg");
    for (const char* root : {"<svg width=\"100%\" height=\"10\">", "<svg width=\"2em\" height=\"10\">",
                             "<svg width=\"10\">", "<svg width=\"1.5\" height=\"10\">",
                             "<svg width=\"-3\" height=\"10\">", "<svg width=\"0\" height=\"10\">",
                             "<svg width=\"10\" height=\"10"}) {
        const std::string text = root;
        const ImageBytes bytes{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
        EXPECT_FALSE(svg->readSize(bytes).Known()) << root;
    }
}
