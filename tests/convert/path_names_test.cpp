#include "convert/path_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* path;
    const char* extension;
    const char* type;
    const char* name;
};

const PathCase kCases[] = {
    {"picture.jpg", ".jpg", "jpg", "picture.jpg"},
    {"PICTURE.JPG", ".JPG", "JPG", "PICTURE.JPG"},
    {"C:\\pics\\a.b\\photo", "", "", "photo"},
    {"pics/a.b/photo", ".b/photo", "b/photo", "photo"},
    {"a\\b/c.png", ".png", "png", "b/c.png"},
    {"C:photo.png", ".png", "png", "C:photo.png"},
    {"photo.", ".", "", "photo."},
    {"C:\\pics\\*", ".*", "*", "*"},
    {".", ".", "", ""},
    {"..", ".", "", ""},
    {".hidden", ".hidden", "hidden", ".hidden"},
    {"archive.tar.gz", ".gz", "gz", "archive.tar.gz"},
    {"noextension", "", "", "noextension"},
    {"dir/", "", "", ""},
};

}  // namespace

TEST(PathNames, ExtensionTypeAndNameOfEachPath) {
    for (const PathCase& c : kCases) {
        EXPECT_STREQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_STREQ(GetImageType(c.path), c.type) << c.path;
        EXPECT_STREQ(GetFileName(c.path), c.name) << c.path;
    }
}

TEST(PathNames, MissingOrEmptyPath) {
    EXPECT_STREQ(GetFileExtension(nullptr), "");
    EXPECT_STREQ(GetFileExtension(""), "");
    EXPECT_EQ(GetImageType(nullptr), nullptr);
    EXPECT_EQ(GetImageType(""), nullptr);
    EXPECT_STREQ(GetFileName(nullptr), "");
    EXPECT_STREQ(GetFileName(""), "");
}

// A Windows name may take 765 bytes of UTF-8: no piece is cut, so none loses
// its end or is split inside a character.
TEST(PathNames, LongNamesAndExtensionsKeepEveryCharacter) {
    const auto times = [](const std::string& piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += piece;
        return text;
    };
    struct LongCase { const char* what; std::string stem; std::string extension; };
    const LongCase cases[] = {
        {"ASCII", std::string(300, 'n'), ".jpg"},
        {"Cyrillic", times("\xD0\xB6", 130), ".png"},
        {"CJK", times("\xE5\x9B\xBE", 90), ".jpeg"},
        {"CJK extension", "a", "." + times("\xE5\x9B\xBE", 255)},
    };
    for (const LongCase& c : cases) {
        const std::string name = c.stem + c.extension;
        EXPECT_EQ(std::string(GetFileName(("C:\\pics\\" + name).c_str())), name) << c.what;
        EXPECT_EQ(std::string(GetFileName(("pics/" + name).c_str())), name) << c.what;
        EXPECT_EQ(std::string(GetFileExtension(name.c_str())), c.extension) << c.what;
    }
}
