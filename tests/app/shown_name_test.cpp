#include "app/shown_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(ShownName, ControlCharactersShowAsQuestionMarks) {
    struct Case { std::string name; std::string shown; };
    const Case cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"x\x1b]0;owned\x07\x1b[2J.jpg", "x?]0;owned??[2J.jpg"},
        {"tab\tline\nreturn\r.png", "tab?line?return?.png"},
        {"del\x7f.gif", "del?.gif"},
        {"\x01\x1f", "??"},
        // C1 controls in UTF-8 are one character each; their neighbours in
        // Latin-1 Supplement are printable.
        {"csi\xC2\x9B" "2J", "csi?2J"},
        {"\xC2\x80\xC2\x9F", "??"},
        {"nbsp\xC2\xA0\xC2\xBF", "nbsp\xC2\xA0\xC2\xBF"},
        {"\xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5", "\xD0\x96\xD1\x83\xD0\xBA \xE6\x97\xA5"},
        // Bytes that are no UTF-8 stay (the Windows progress mark is one),
        // but for those of C1's range, which an 8-bit terminal acts on.
        {"\xFE mark \x9B lone \xC2", "\xFE mark ? lone \xC2"},
        {"\x85\x90x\xE2\x82x\xE2\x82\xAC", "??x\xE2?x\xE2\x82\xAC"},
        // An overlong form and a surrogate are no characters either.
        {"\xC0\x9B\xED\xA0\x80", "\xC0?\xED\xA0?"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutControls(c.name), c.shown) << c.name;
}

TEST(ShownName, StandardErrorIsAlwaysShieldedARedirectedStreamNever) {
    EXPECT_EQ(ShownMessage(stderr, "a\x1b[2J\n"), "a?[2J\n");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ShownMessage(file, "a\x1b[2J\n"), "a\x1b[2J\n");
    std::fclose(file);
}

TEST(ShownName, AMessageKeepsOnlyItsOwnLineEnd) {
    EXPECT_EQ(ShownMessage(stderr, "ERROR: \"a\nb\x1b\" not found\n"), "ERROR: \"a?b?\" not found\n");
    EXPECT_EQ(ShownMessage(stderr, ""), "");
}
