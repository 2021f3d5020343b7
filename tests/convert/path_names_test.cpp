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

TEST(PathNames, PiecesAreCutAt259Characters) {
    const std::string ext259 = "." + std::string(258, 'e');
    EXPECT_EQ(std::string(GetFileExtension(("x" + ext259).c_str())), ext259);
    const std::string ext260 = ext259 + "f";
    EXPECT_EQ(std::string(GetFileExtension(("x" + ext260).c_str())), ext259);
    const std::string name260(260, 'n');
    EXPECT_EQ(std::string(GetFileName(("dir/" + name260).c_str())), name260.substr(0, 259));
}

TEST(PathNames, ExtensionAndTypeShareOneBuffer) {
    char* extension = GetFileExtension("a.png");
    GetImageType("b.gif");
    EXPECT_STREQ(extension, "gif");
}
