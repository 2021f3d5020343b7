// "/CLIP": where the text goes, as a table over what the session offers,
// and the texts the clipboards are given beside it, read back as their
// readers read them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/clipboard_plan.h"
#include "app/clipboard_texts.h"

namespace {

using Method = ClipboardMethod;
using Wrap = TerminalWrap;

// One session per row: its facts and form, and the plan PlanClipboard must make from them.
struct PlanRow {
    const char* what;
    ClipboardFacts facts;
    PageForm form;
    Method method;
    bool html;
    Wrap wrap;
    const char* refusal;  // a part of the reason, for None
};

// Facts: system, wayland, x11, wl-copy, xclip, xsel, terminal, tmux, screen.
const PlanRow kPlans[] = {
    {"Windows, the page", {true}, PageForm::Page, Method::System, true, Wrap::None, nullptr},
    {"Windows, the URI", {true}, PageForm::Uri, Method::System, false, Wrap::None, nullptr},
    {"Windows, the element", {true}, PageForm::Image, Method::System, true, Wrap::None, nullptr},
    {"Wayland", {false, true, false, true}, PageForm::Image, Method::WlCopy, true, Wrap::None, nullptr},
    {"Wayland, Markdown", {false, true, false, true}, PageForm::Markdown, Method::WlCopy, false,
     Wrap::None, nullptr},
    {"Wayland first", {false, true, true, true, true, true}, PageForm::Page, Method::WlCopy, true,
     Wrap::None, nullptr},
    {"no wl-copy: X11 through XWayland", {false, true, true, false, true}, PageForm::Page, Method::Xclip,
     false, Wrap::None, nullptr},
    {"X11, xclip before xsel", {false, false, true, false, true, true}, PageForm::Css, Method::Xclip,
     false, Wrap::None, nullptr},
    {"X11, xsel", {false, false, true, false, false, true}, PageForm::Page, Method::Xsel, false,
     Wrap::None, nullptr},
    {"a helper without its display", {false, false, false, true, true, true}, PageForm::Page, Method::None,
     false, Wrap::None, "neither WAYLAND_DISPLAY nor DISPLAY is set"},
    {"a remote shell", {false, false, false, false, false, false, true}, PageForm::Uri, Method::Terminal,
     false, Wrap::None, nullptr},
    {"inside tmux", {false, false, false, false, false, false, true, true}, PageForm::Page,
     Method::Terminal, false, Wrap::Tmux, nullptr},
    {"inside screen", {false, false, false, false, false, false, true, false, true}, PageForm::Page,
     Method::Terminal, false, Wrap::Screen, nullptr},
    {"a display without a helper: the terminal", {false, false, true, false, false, false, true},
     PageForm::Page, Method::Terminal, false, Wrap::None, nullptr},
    {"nothing", {}, PageForm::Page, Method::None, false, Wrap::None,
     "no clipboard: neither WAYLAND_DISPLAY nor DISPLAY is set and standard error is not a terminal"},
    {"Wayland without wl-copy", {false, true}, PageForm::Page, Method::None, false, Wrap::None,
     "WAYLAND_DISPLAY is set but wl-copy is not on the PATH"},
    {"X11 without a helper", {false, false, true}, PageForm::Page, Method::None, false, Wrap::None,
     "DISPLAY is set but neither xclip nor xsel is on the PATH"},
};

// Each row is checked for method, HTML, wrap, size limit, reason and htmlNames, and every failure
// is labelled with the row's `what`.
TEST(ClipboardPlan, EachSessionItsMethod) {
    for (const PlanRow& row : kPlans) {
        const ClipboardPlan plan = PlanClipboard(row.facts, row.form);
        EXPECT_EQ(plan.method, row.method) << row.what;
        EXPECT_EQ(plan.html, row.html) << row.what;
        EXPECT_EQ(plan.wrap, row.wrap) << row.what;
        // Only the terminal method carries a size limit; every other method must report 0.
        EXPECT_EQ(plan.most, row.method == Method::Terminal ? kTerminalClipboardMost : 0u) << row.what;
        if (row.refusal != nullptr) {
            ASSERT_NE(plan.refusal, nullptr) << row.what;
            // A substring match; when it fails, the message prints the plan's whole reason.
            EXPECT_NE(std::string(plan.refusal).find(row.refusal), std::string::npos) << plan.refusal;
        } else {
            EXPECT_EQ(plan.refusal, nullptr) << row.what;
        }
        // Whether names go as HTML depends on the form alone, whatever the session, so the
        // Markdown and CSS rows expect false.
        const bool htmlNames = row.form == PageForm::Page || row.form == PageForm::Image ||
                               row.form == PageForm::Uri;
        EXPECT_EQ(plan.htmlNames, htmlNames) << row.what;
    }
}

// ---- Windows' "HTML Format", read as a rich editor reads it ---------------

std::size_t Offset(const std::string& format, const std::string& key) {
    // Reads the decimal after the first "key:"; strtoul stops at the line's CR LF. A missing key
    // records a failure and gives 0.
    const std::size_t at = format.find(key + ":");
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? 0 : std::strtoul(format.c_str() + at + key.size() + 1, nullptr, 10);
}

// The header's offsets cut out exactly the element, the html from its
// "<html>" to its end, and the fragment's markers stand around the element.
void ExpectCutsOut(const std::string& text, const std::string& element) {
    const std::string format = HtmlClipboardFormat(text);
    ASSERT_EQ(format.rfind("Version:0.9\r\n", 0), 0u) << format;
    const std::size_t startHtml = Offset(format, "StartHTML"), endHtml = Offset(format, "EndHTML");
    const std::size_t start = Offset(format, "StartFragment"), end = Offset(format, "EndFragment");
    // Asserted first, because compare and substr past the string's end would throw instead of
    // failing the test.
    ASSERT_LE(endHtml, format.size());
    EXPECT_EQ(endHtml, format.size());
    EXPECT_EQ(format.compare(startHtml, 6, "<html>"), 0) << format.substr(startHtml, 20);
    // Keeps end - start from wrapping round below.
    ASSERT_LE(start, end);
    EXPECT_EQ(format.substr(start, end - start), element);
    // The start marker is 20 bytes and the end marker 18, so the element must sit exactly between
    // them.
    EXPECT_EQ(format.substr(start - 20, 20), "<!--StartFragment-->");
    EXPECT_EQ(format.compare(end, 18, "<!--EndFragment-->"), 0);
}

TEST(HtmlClipboardFormat, OffsetsCutOutTheElement) {
    // Holds a two-byte UTF-8 sequence and a CR LF inside an attribute, so the offsets must count
    // bytes and take the whole element.
    const std::string element = "<img alt=\"Inline image: caf\xC3\xA9.png\" src=\"data:image/png;base64,"
                                "iVBO\r\nRw0=\"/>";
    // The page, with its own html and body.
    ExpectCutsOut("<html><head></head><body>\r\nFile: caf\xC3\xA9.png<p>\r\n" + element +
                      "\r\n</body></html>\r\n\n",
                  element);
    // The element alone.
    ExpectCutsOut(element + "\n", element);
    // No element, no format.
    EXPECT_EQ(HtmlClipboardFormat("data:image/png;base64,AAAA\n"), "");
}

// ---- OSC 52, read as a terminal reads it -----------------------------------

std::string DecodeBase64(const std::string& text) {
    // Standard Base64 alphabet, read up to the first '='. Each digit adds 6 bits, and a byte is
    // taken once 8 are held: for "QQ==" the bits go to 6, then 12, and (1040 >> 4) & 0xFF = 65 is
    // emitted.
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, value = 0;
    for (char c : text) {
        if (c == '=') break;
        const std::size_t digit = alphabet.find(c);
        EXPECT_NE(digit, std::string::npos) << "not Base64: " << static_cast<int>(c);
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return bytes;
}

// The payload a terminal gets once the multiplexer has unwrapped it.
std::string Unwrapped(const std::string& sequence, Wrap wrap) {
    // Strips the multiplexer's wrapping so that the OSC 52 checks see the same bytes for every
    // wrap.
    std::string inner = sequence;
    if (wrap == Wrap::Tmux) {
        EXPECT_EQ(inner.rfind("\x1bPtmux;", 0), 0u);
        EXPECT_EQ(inner.substr(inner.size() - 2), "\x1b\\");
        inner = inner.substr(7, inner.size() - 9);
        // Each doubled ESC loses one byte; stepping past the ESC that is kept turns four in a row
        // into two, not one.
        for (std::size_t at = 0; (at = inner.find("\x1b\x1b", at)) != std::string::npos; ++at) {
            inner.erase(at, 1);
        }
    } else if (wrap == Wrap::Screen) {
        // Pieces of at most 768 bytes, each "ESC P ... ESC \".
        std::string joined;
        for (std::size_t at = 0; at < inner.size();) {
            EXPECT_EQ(inner.compare(at, 2, "\x1bP"), 0);
            const std::size_t end = inner.find("\x1b\\", at + 2);
            EXPECT_NE(end, std::string::npos);
            EXPECT_LE(end + 2 - at, 768u);
            // Only the bytes between the framing are kept, joined in order.
            joined += inner.substr(at + 2, end - at - 2);
            at = end + 2;
        }
        inner = joined;
    }
    return inner;
}

TEST(TerminalClipboardSequence, EachWrapDecodesToTheText) {
    std::string long_text;
    // 3000 bytes make 4000 Base64 characters, so the screen wrap needs several pieces.
    for (int i = 0; i < 3000; ++i) long_text += static_cast<char>('a' + i % 26);
    for (const std::string& text : {std::string("<img alt=\"caf\xC3\xA9\"/>\r\n"), long_text}) {
        // Both texts go through all three wraps; the short one carries markup, CR LF and a UTF-8
        // character.
        for (Wrap wrap : {Wrap::None, Wrap::Tmux, Wrap::Screen}) {
            const std::string inner = Unwrapped(TerminalClipboardSequence(text, wrap), wrap);
            // Every wrap must unwrap to ESC ] 52 ; c ; and the Base64, closed by BEL: 7 bytes
            // ahead of it and 1 behind.
            ASSERT_EQ(inner.rfind("\x1b]52;c;", 0), 0u);
            ASSERT_EQ(inner.back(), '\x07');
            // Decoding must give back the text byte for byte, CR LF and UTF-8 included.
            EXPECT_EQ(DecodeBase64(inner.substr(7, inner.size() - 8)), text);
        }
    }
}

}  // namespace
