// The help text's layout, and its example kept in step with the encoder.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "convert/image_types.h"
#include "convert/inline_image.h"
#include "help/help_screen.h"

namespace {

// Only pieces ended by "\r\n" become lines; anything after the last "\r\n" is dropped. For example
// "a\r\nb\r\n" gives {"a", "b"}, but "a\r\nb" gives {"a"}.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The first line of the help that starts with `start`; kHelpLineCount when
// none does.
int FirstLineStarting(const std::string& start) {
    // rfind(start, 0) can only match at position 0, so it tests for a prefix.
    int l = 0;
    while (l < kHelpLineCount && std::string(HelpText[l]).rfind(start, 0) != 0) ++l;
    return l;
}

}  // namespace

// Every line after the title must be empty or start with a space. The example check below depends
// on this, because it puts a space before each line of the page.
TEST(HelpText, TitleAndWebsiteLines) {
    const std::string title = HelpText[0];
    EXPECT_EQ(title.size(), 66u);
    EXPECT_EQ(title.find("Pixsling v1.05"), 11u);
    EXPECT_EQ(title.substr(title.size() - 17), "3rd December 2019");
    EXPECT_EQ(std::string(HelpText[kHelpLineCount - 1]).rfind(" Website:    https://", 0), 0u);
    for (int l = 1; l < kHelpLineCount; ++l) {
        const std::string line = HelpText[l];
        EXPECT_TRUE(line.empty() || line[0] == ' ') << l;
    }
}

TEST(HelpText, ExampleIsThePageOfTheSampleImage) {
    const auto previous = std::filesystem::current_path();
    // BuildInlineImage is given a bare file name, so the working directory is moved to the samples
    // folder for the call and put back before any ASSERT can end the test, which keeps later tests
    // in the directory they started in.
    std::filesystem::current_path(PIXSLING_SAMPLES);
    char* page = BuildInlineImage("bullet.jpg", 72);
    std::filesystem::current_path(previous);
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> lines = SplitLines(page);
    std::free(page);
    // The page and the help example must agree on this count of 11 lines.
    ASSERT_EQ(lines.size(), 11u);

    // The page's third line is split across two help lines after the opening and 9 more
    // characters. For example, the opening is 63 characters, so the first help line is 1 + 63 + 9
    // = 73 characters, which the size check below confirms. That makes 12 expected lines: 2, then
    // 2 for the split line, then 8.
    const std::string opening = "<img alt=\"Inline image: bullet.jpg\" src=\"data:image/jpg;base64,";
    std::vector<std::string> expected = {" " + lines[0], " " + lines[1],
                                         " " + lines[2].substr(0, opening.size() + 9),
                                         " " + lines[2].substr(opening.size() + 9)};
    for (int i = 3; i <= 10; ++i) expected.push_back(" " + lines[static_cast<std::size_t>(i)]);
    // The example begins with the page's <html> line.
    const int first = FirstLineStarting(" <html>");
    // If no line starts with " <html>", first is kHelpLineCount and this fails, so HelpText is
    // never indexed out of range.
    ASSERT_LE(first + static_cast<int>(expected.size()), kHelpLineCount);
    for (int l = first; l < first + static_cast<int>(expected.size()); ++l) {
        EXPECT_EQ(HelpText[l], expected[static_cast<std::size_t>(l - first)]) << "line " << l;
    }
    EXPECT_EQ(std::string(HelpText[first + 2]).size(), 73u);
    const std::string lastImageLine = HelpText[first + 10];
    EXPECT_EQ(lastImageLine.substr(lastImageLine.size() - 5), "==\"/>");
}

// The notes' "Can convert ..." names each type converted without /FORCE, by
// its name or an extension in capitals ("JPG"), and no other type.
TEST(HelpText, NotesNameTheTypesConvertedWithoutForce) {
    const int l = FirstLineStarting(" Can convert ");
    ASSERT_LT(l, kHelpLineCount);
    std::set<std::string> words;
    std::string word;
    // The '\0' is tested inside the loop rather than as the loop condition, so a word that runs to
    // the end of the line is still added before the break.
    for (const char* c = HelpText[l];; ++c) {
        if (*c != '\0' && std::isalnum(static_cast<unsigned char>(*c))) {
            word += *c;
            continue;
        }
        if (!word.empty()) words.insert(word);
        word.clear();
        if (*c == '\0') break;
    }
    for (std::size_t i = 0; i < kImageTypeCount; ++i) {
        const ImageType& type = kImageTypes[i];
        bool named = words.count(type.name) != 0;
        for (const char* extension : type.extensions) {
            if (extension == nullptr) continue;
            // extension + 1 skips the first character, the dot, so ".jpg" is looked for as "JPG".
            std::string upper = extension + 1;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            named = named || words.count(upper) != 0;
        }
        // Both directions are checked: an accepted type left out fails, and a listed type that is
        // not accepted fails too.
        EXPECT_EQ(named, type.accepted) << type.name << " in " << HelpText[l];
    }
}
