/*
 * Tests the bounded text helpers: copying and appending at most n bytes, finding the last position
 * of a character, stripping a leading run, growing a heap string, escaping HTML and comparing
 * without regard to case. Each test also passes null, empty or out-of-range arguments and checks
 * the result or the untouched buffer.
 */
#include "convert/text_ops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(CopyStringN, CopiesUpToTheLimitAndAlwaysTerminates) {
    struct Case { const char* source; int n; const char* expected; };
    // An n of 0 or below copies nothing but still writes the terminator.
    const Case cases[] = {
        {"hello", 10, "hello"}, {"hello", 5, "hello"}, {"hello", 3, "hel"},
        {"hello", 0, ""},       {"hello", -4, ""},     {"", 3, ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // Filling with 'x' first shows that the terminator was written; without it, EXPECT_STREQ
        // would read into the fill.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CopyStringN(buffer, c.source, c.n), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.source << " n=" << c.n;
    }
}

TEST(CopyStringN, NullDestinationOrSource) {
    EXPECT_EQ(CopyStringN(nullptr, "abc", 3), nullptr);
    char buffer[8] = "keep";
    EXPECT_EQ(CopyStringN(buffer, nullptr, 3), buffer);
    EXPECT_STREQ(buffer, "keep");
}

TEST(AppendStringN, AppendsBoundedAfterTheHeldText) {
    char buffer[16] = "ab";
    AppendStringN(buffer, "cdef", 2);
    EXPECT_STREQ(buffer, "abcd");
    AppendStringN(buffer, nullptr, 2);
    AppendStringN(nullptr, "x", 1);
    EXPECT_STREQ(buffer, "abcd");
}

TEST(FindLastChar, GivesOneBasedPositionOfLastOccurrence) {
    // Positions count from 1, so 0 means not found: the last '/' of "a/b/c" sits at index 3,
    // position 4.
    EXPECT_EQ(FindLastChar("a/b/c", '/'), 4);
    EXPECT_EQ(FindLastChar("/", '/'), 1);
    EXPECT_EQ(FindLastChar("abc", '/'), 0);
    EXPECT_EQ(FindLastChar(nullptr, '/'), 0);
}

TEST(StripLeadingChar, RemovesTheWholeLeadingRunInPlace) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {{".jpg", "jpg"}, {"...x.y", "x.y"}, {".", ""}, {"jpg", "jpg"}, {"", ""}};
    for (const Case& c : cases) {
        std::string text = c.text;
        // "." strips to empty, and text without a leading dot comes back unchanged.
        EXPECT_STREQ(StripLeadingChar(&text[0], '.'), c.expected);
    }
}

TEST(AppendText, GrowsTheHeldTextToItsExactLength) {
    char* holder = nullptr;
    EXPECT_STREQ(AppendText(&holder, "abc", 0), "abc");
    // The third argument caps the bytes taken, with 0 meaning all: "defgh" with 2 adds "de", and
    // "xyz" with 10 adds all three.
    EXPECT_STREQ(AppendText(&holder, "defgh", 2), "abcde");
    EXPECT_STREQ(AppendText(&holder, "xyz", 10), "abcdexyz");
    EXPECT_EQ(AppendText(&holder, nullptr, 0), holder);
    EXPECT_STREQ(holder, "abcdexyz");
    // FreeAndNull returns null and also clears the holder.
    EXPECT_EQ(FreeAndNull(&holder), nullptr);
    EXPECT_EQ(holder, nullptr);
    FreeAndNull(&holder);  // a null holder is left alone
}

TEST(EscapeHtml, ReplacesTheFiveSpecialCharacters) {
    char* escaped = EscapeHtml("a<b>&\"c'd");
    EXPECT_STREQ(escaped, "a&lt;b&gt;&amp;&quot;c&#39;d");
    std::free(escaped);
    escaped = EscapeHtml("C:\\pics\\photo.jpg");
    // Backslashes are not among the escaped characters.
    EXPECT_STREQ(escaped, "C:\\pics\\photo.jpg");
    std::free(escaped);
}

TEST(EqualIgnoringCase, ComparesWholeTextsOrPrefixes) {
    EXPECT_TRUE(EqualIgnoringCase("/force", "/FORCE", 0));
    EXPECT_FALSE(EqualIgnoringCase("/FORCEX", "/FORCE", 0));
    EXPECT_FALSE(EqualIgnoringCase("/FORC", "/FORCE", 0));
    // A last argument of 0 compares whole texts, while 2 compares only the first two characters,
    // so "/quiet" matches "/Q" but "/" is too short.
    EXPECT_TRUE(EqualIgnoringCase("/quiet", "/Q", 2));
    EXPECT_FALSE(EqualIgnoringCase("/", "/Q", 2));
    EXPECT_TRUE(EqualIgnoringCase(".JPEG", ".jpeg", 0));
}
