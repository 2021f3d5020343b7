#include "platform/win32/html_name.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr long kReplacement = 0xFFFD;

std::string Reference(long codePoint) { return "&#" + std::to_string(codePoint) + ";"; }

}  // namespace

std::string HtmlNameIn(unsigned codePage, const std::string& text) {
    std::string page;
    page.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        long codePoint = NextCodePoint(text, &at);
        if (codePoint == kNotUtf8 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            codePoint = kReplacement;
        }
        std::string bytes;
        page += AnsiBytesOf(codePage, codePoint, &bytes) ? bytes : Reference(codePoint);
    }
    return page;
}

// The page is read in the code page that the ANSI calls use: a name it can
// show keeps the bytes it has always had there.
std::string PlatformHtmlName(const char* text) { return HtmlNameIn(GetACP(), text); }
