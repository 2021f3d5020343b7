// Names on Windows: UTF-8 inside, UTF-16 at the system, code page bytes or
// character references in the page, '?' in redirected messages, long paths
// in their "\\?\" form.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/win32/ansi_text.h"
#include "platform/win32/html_name.h"
#include "platform/win32/wide_paths.h"
#include "platform/win32/wide_text.h"

namespace {

struct PageCase {
    unsigned codePage;
    const char* text;
    const char* page;
};

const PageCase kPageCases[] = {
    {1252, "abc.jpg", "abc.jpg"},
    {1252, "caf\xC3\xA9.jpg", "caf\xE9.jpg"},                       // Latin-1: its byte, as always
    {1252, "\xE2\x82\xAC.png", "\x80.png"},                         // the euro sign, not Latin-1
    {1252, "\xD0\x96\xD1\x83\xD0\xBA.jpg", "&#1046;&#1091;&#1082;.jpg"},
    {1251, "\xD0\x96\xD1\x83\xD0\xBA.jpg", "\xC6\xF3\xEA.jpg"},    // Cyrillic where it has bytes
    {1252, "\xCE\xB1\xCE\xB2", "&#945;&#946;"},                     // no best-fit "a" for alpha
    {1253, "\xCE\xB1\xCE\xB2", "\xE1\xE2"},
    {1252, "\xE6\x97\xA5\xE6\x9C\xAC.gif", "&#26085;&#26412;.gif"},
    {932, "\xE6\x97\xA5\xE6\x9C\xAC.gif", "\x93\xFA\x96\x7B.gif"},  // two bytes each
    {1252, "\xF0\x9F\x90\x9B.ico", "&#128027;.ico"},               // one surrogate pair, one reference
    {932, "x\xF0\x9F\x90\x9B", "x&#128027;"},
    {65001, "\xD0\x96\xF0\x9F\x90\x9B", "\xD0\x96\xF0\x9F\x90\x9B"},
    {1252, "a&amp;\xD0\x96&#39;b", "a&amp;&#1046;&#39;b"},          // escaping beside a reference
    {1251, "&lt;\xD0\x96&gt;", "&lt;\xC6&gt;"},
    {1252, "\xFF", "&#65533;"},                                     // no UTF-8
    {1252, "\xED\xA0\x80", "&#65533;"},                             // a lone surrogate
    {1252, "ab\xE2\x82", "ab&#65533;&#65533;"},                     // cut short
    {1252, "\xC0\xAF", "&#65533;&#65533;"},                         // overlong '/'
};

TEST(PageText, CodePageBytesOrWholeReferences) {
    for (const PageCase& item : kPageCases) {
        EXPECT_EQ(HtmlNameIn(item.codePage, item.text), item.page)
            << "code page " << item.codePage << ": " << item.text;
    }
}

TEST(WideText, SurrogatesRoundTrip) {
    const std::wstring pair = {0xD83D, 0xDC1B};
    EXPECT_EQ(Utf8FromWide(pair), "\xF0\x9F\x90\x9B");
    EXPECT_EQ(WideFromUtf8("\xF0\x9F\x90\x9B"), pair);
    // A lone surrogate, which a Windows name may hold, survives the trip.
    for (const std::wstring& lone : {std::wstring{0xD800}, std::wstring{L'a', 0xDC00, L'b'},
                                    std::wstring{0xDC00, 0xD800}}) {
        EXPECT_EQ(WideFromUtf8(Utf8FromWide(lone)), lone);
    }
    EXPECT_EQ(Utf8FromWide(std::wstring{0xD800}), "\xED\xA0\x80");
}

TEST(WideText, InvalidBytesBecomeReplacements) {
    EXPECT_EQ(WideFromUtf8("a\xFF" "b"), (std::wstring{L'a', 0xFFFD, L'b'}));
    EXPECT_EQ(WideFromUtf8("\xF4\x90\x80\x80"), std::wstring(4, wchar_t{0xFFFD}));  // past U+10FFFF
    EXPECT_EQ(WideFromUtf8("\xE2\x82"), std::wstring(2, wchar_t{0xFFFD}));
    EXPECT_EQ(WideFromUtf8("\xE2\x82\xAC"), std::wstring(1, wchar_t{0x20AC}));
}

TEST(MessageText, CodePageBytesQuestionMarksAndTheMark) {
    EXPECT_EQ(AnsiFromUtf8(1252, "\xFE Reading: \"\xD0\x96\xD1\x83\xD0\xBA.jpg\" ...\n"),
              "\xFE Reading: \"???.jpg\" ...\n");
    EXPECT_EQ(AnsiFromUtf8(1252, "caf\xC3\xA9 \xF0\x9F\x90\x9B \xCE\xB1"), "caf\xE9 ? ?");
    EXPECT_EQ(AnsiFromUtf8(1251, "\xD0\x96"), "\xC6");
}

TEST(CallPaths, LongPathsTakeTheLongForm) {
    EXPECT_EQ(CallPath("out.htm"), L"out.htm");
    EXPECT_EQ(CallPath("NUL"), L"NUL");
    EXPECT_EQ(CallPath("\\\\?\\C:\\x"), L"\\\\?\\C:\\x");
    const std::string name = "folder/" + std::string(300, 'n') + ".htm";
    const std::wstring longForm = CallPath(name.c_str());
    EXPECT_EQ(longForm.substr(0, 4), L"\\\\?\\");
    EXPECT_EQ(longForm.substr(longForm.size() - 311), L"folder\\" + std::wstring(300, L'n') + L".htm");
    EXPECT_EQ(longForm.substr(4), FullPath(WideFromUtf8(name)));
    const std::wstring unc = CallPath(("\\\\server\\share\\" + std::string(300, 'u')).c_str());
    EXPECT_EQ(unc, L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'u'));
}

TEST(CallPaths, FolderOfAFullPath) {
    EXPECT_EQ(FolderOf(L"C:\\a\\b.htm"), L"C:\\a\\");
    EXPECT_EQ(FolderOf(L"\\\\?\\C:\\b.htm"), L"\\\\?\\C:\\");
}

}  // namespace
