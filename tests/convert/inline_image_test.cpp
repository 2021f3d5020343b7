/*
 * Tests BuildInlineImage, which reads an image file and returns a page that the caller frees with
 * std::free. Each case builds a page and compares it whole with ReferencePage, given the same
 * path, name, type token, bytes and width. The cases cover the width at which the base64 text
 * wraps, letter case in the extension, long paths, escaping, and each way of getting no page at
 * all.
 */
#include "convert/inline_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/reference_page.h"
#include "support/temp_dir.h"

namespace {

// Turns a null result into the text "<null>" so that a missing page still compares as a string;
// the page is freed here, so callers keep only the copy.
std::string Build(const std::string& path, int width) {
    char* page = BuildInlineImage(path.c_str(), width);
    std::string text = page ? std::string(page) : std::string("<null>");
    std::free(page);
    return text;
}

}  // namespace

TEST(BuildInlineImage, PageHoldsTheEightPiecesInOrder) {
    TempDir dir;
    const std::string bytes = "\x89PNG\r\n\x1a\nsome image bytes";
    const std::string path = dir.Write("pixel.png", bytes);
    // The 24 bytes give 32 base64 characters: one line at width 72, four lines at width 8.
    EXPECT_EQ(Build(path, 72), ReferencePage(path, "pixel.png", "png", bytes, 72));
    EXPECT_EQ(Build(path, 8), ReferencePage(path, "pixel.png", "png", bytes, 8));
}

TEST(BuildInlineImage, TypeTokenKeepsTheLetterCaseOfThePath) {
    TempDir dir;
    // The type token comes from the extension exactly as written, so it is "JPG" and not "jpg".
    const std::string path = dir.Write("UP.JPG", "abc");
    EXPECT_EQ(Build(path, 72), ReferencePage(path, "UP.JPG", "JPG", "abc", 72));
}

TEST(BuildInlineImage, FullLastLinePutsTheTailOnItsOwnLine) {
    TempDir dir;
    // 54 bytes give exactly 72 base64 characters, one full line at width 72, so the closing quote
    // and tags come after its CRLF on a line of their own.
    const std::string bytes(54, '\x07');
    const std::string path = dir.Write("a.gif", bytes);
    const std::string page = Build(path, 72);
    EXPECT_NE(page.find(ReferenceBase64(bytes, 0, "") + "\r\n\"/>\r\n</body></html>\r\n"),
              std::string::npos);
}

TEST(BuildInlineImage, WidthZeroKeepsTheTextOnTheImageLine) {
    TempDir dir;
    // 300 bytes give 400 base64 characters, far past any line of 72, yet width 0 keeps them in one
    // run.
    const std::string bytes(300, 'z');
    const std::string path = dir.Write("a.bmp", bytes);
    EXPECT_EQ(Build(path, 0), ReferencePage(path, "a.bmp", "bmp", bytes, 0));
}

TEST(BuildInlineImage, LongPathsAreNeverCut) {
    TempDir dir;
    // Longer than the 209 characters that once fitted the image opening,
    // shorter than the 260 that Windows' ANSI calls take.
    const std::string name = std::string(240 - dir.path().size() - 5, 'n') + ".png";
    const std::string path = dir.Write(name, "xyz");
    // The stem is sized from the directory so that the whole path is exactly 240 characters: the 5
    // counts the separator plus the 4 of ".png".
    ASSERT_EQ(path.size(), 240u);
    EXPECT_EQ(Build(path, 72), ReferencePage(path, name, "png", "xyz", 72));
}

// Not on Windows: a Windows file name cannot hold < > or a double quote.
#ifndef _WIN32
TEST(BuildInlineImage, NameAltAndTypeAreEscaped) {
    TempDir dir;
    // The name holds all five characters that EscapeHtml replaces, and its extension "x<y" shows
    // the type token is escaped inside the data: URI as well.
    const std::string path = dir.Write("a<b>&\"c'.x<y", "xyz");
    const std::string page = Build(path, 72);
    EXPECT_NE(page.find("File: a&lt;b&gt;&amp;&quot;c&#39;.x&lt;y<p>"), std::string::npos);
    EXPECT_NE(page.find("alt=\"Inline image: " + dir.path() +
                         "/a&lt;b&gt;&amp;&quot;c&#39;.x&lt;y\" src=\"data:image/x&lt;y;base64,eHl6\"/>"),
              std::string::npos)
        << page;
}
#endif

TEST(BuildInlineImage, NoPageWithoutBytes) {
    TempDir dir;
    dir.Write("empty.png", "");
    // An empty path, a file of zero bytes, a missing file and a directory each give no page.
    EXPECT_EQ(Build("", 72), "<null>");
    EXPECT_EQ(Build(dir / "empty.png", 72), "<null>");
    EXPECT_EQ(Build(dir / "missing.png", 72), "<null>");
    EXPECT_EQ(Build(dir.path(), 72), "<null>");
    dir.Write("found.png", "123");
    EXPECT_EQ(Build(dir / "f*.png", 72), "<null>");  // found by the look-up, but cannot be opened
    // A null path returns null itself, not through Build's "<null>".
    EXPECT_EQ(BuildInlineImage(nullptr, 72), nullptr);
}
