/*
 * Checks GetFileExtension, GetImageType and GetFileName on a table of paths. A second table gives
 * different answers by platform, because only Windows takes a backslash as a separator. The
 * extension keeps its dot and the type is the extension without it, while the name is what follows
 * the last separator. Null and empty paths, and long names in several scripts, are covered too.
 */
#include "convert/path_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The expected extension, type and name of one path.
struct PathCase {
    const char* path;
    const char* extension;
    const char* type;
    const char* name;
};

#ifdef _WIN32
// A backslash separates names on Windows...
const PathCase kBackslashCases[] = {
    {"C:\\pics\\a.b\\photo", "", "", "photo"},
    {"a\\b/c.png", ".png", "png", "b/c.png"},
    {"a\\b.jpg", ".jpg", "jpg", "b.jpg"},
    {"C:\\pics\\*", ".*", "*", "*"},
};
#else
// ...and is one more character of a name on POSIX.
const PathCase kBackslashCases[] = {
    {"C:\\pics\\a.b\\photo", ".b\\photo", "b\\photo", "C:\\pics\\a.b\\photo"},
    {"a\\b/c.png", ".png", "png", "c.png"},
    {"a\\b.jpg", ".jpg", "jpg", "a\\b.jpg"},
    {"C:\\pics\\*", ".*", "*", "C:\\pics\\*"},
};
#endif

// The extension starts at the last dot anywhere in the path, even before a separator, as
// "pics/a.b/photo" gives ".b/photo". Both "." and ".." give "." with an empty name, and "dir/"
// gives no extension and an empty name.
const PathCase kCases[] = {
    {"picture.jpg", ".jpg", "jpg", "picture.jpg"},
    {"PICTURE.JPG", ".JPG", "JPG", "PICTURE.JPG"},
    {"pics/a.b/photo", ".b/photo", "b/photo", "photo"},
    {"C:photo.png", ".png", "png", "C:photo.png"},
    {"photo.", ".", "", "photo."},
    {".", ".", "", ""},
    {"..", ".", "", ""},
    {".hidden", ".hidden", "hidden", ".hidden"},
    {"archive.tar.gz", ".gz", "gz", "archive.tar.gz"},
    {"noextension", "", "", "noextension"},
    {"dir/", "", "", ""},
};

}  // namespace

TEST(PathNames, ExtensionTypeAndNameOfEachPath) {
    std::vector<PathCase> cases(std::begin(kCases), std::end(kCases));
    // Both tables go through the same three checks.
    cases.insert(cases.end(), std::begin(kBackslashCases), std::end(kBackslashCases));
    for (const PathCase& c : cases) {
        EXPECT_STREQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_STREQ(GetImageType(c.path), c.type) << c.path;
        EXPECT_STREQ(GetFileName(c.path), c.name) << c.path;
    }
}

TEST(PathNames, MissingOrEmptyPath) {
    EXPECT_STREQ(GetFileExtension(nullptr), "");
    EXPECT_STREQ(GetFileExtension(""), "");
    // GetImageType gives null for a null or empty path, where the other two give an empty string.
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
    // Each name passes 255 bytes: 300 ASCII letters, 130 two-byte Cyrillic letters (260 bytes), 90
    // three-byte CJK characters (270 bytes), and an extension of 255 CJK characters (765 bytes
    // plus the dot).
    const LongCase cases[] = {
        {"ASCII", std::string(300, 'n'), ".jpg"},
        {"Cyrillic", times("\xD0\xB6", 130), ".png"},
        {"CJK", times("\xE5\x9B\xBE", 90), ".jpeg"},
        {"CJK extension", "a", "." + times("\xE5\x9B\xBE", 255)},
    };
    for (const LongCase& c : cases) {
        const std::string name = c.stem + c.extension;
#ifdef _WIN32
        // A drive and backslash path is a separated path only on Windows.
        EXPECT_EQ(std::string(GetFileName(("C:\\pics\\" + name).c_str())), name) << c.what;
#endif
        EXPECT_EQ(std::string(GetFileName(("pics/" + name).c_str())), name) << c.what;
        EXPECT_EQ(std::string(GetFileExtension(name.c_str())), c.extension) << c.what;
    }
}
