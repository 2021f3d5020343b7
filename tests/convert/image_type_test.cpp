// The type token of the data: URI: only SVG differs from its extension.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "convert/inline_image.h"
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

TEST(ImageTypeToken, TheBlockOfAnSvgFileDeclaresImageSvgXml) {
    const TempDir dir;
    const std::string path = dir.Write("dot.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    char* block = BuildInlineImage(path.c_str(), 72);
    ASSERT_NE(block, nullptr);
    const std::string text = block;
    std::free(block);
    EXPECT_NE(text.find("src=\"data:image/svg+xml;base64,PHN2Zy"), std::string::npos) << text;
}
