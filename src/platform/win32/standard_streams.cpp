// Messages and the page on the standard streams. Messages that name files:
// a console shows the names as typed, through its wide output; a redirected
// stream gets the ANSI code page's bytes, as the tool has always written them.
#include <windows.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/session.h"
#include "platform/win32/wide_text.h"

namespace {

// The progress mark, the byte 0xFE, is the small filled square of the OEM
// code pages; a console set to another code page (65001 among them) would
// show something else, so it gets the square itself.
constexpr char kProgressMarkByte = '\xFE';
constexpr wchar_t kProgressMarkGlyph = L'\x25A0';

// The message's other bytes that are no UTF-8 are in the console's code page.
std::wstring ConsoleText(const std::string& text) {
    std::wstring wide;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const long codePoint = NextCodePoint(text, &at);
        if (codePoint != kNotUtf8) {
            wide += WideOfCodePoint(codePoint);
            continue;
        }
        if (text[start] == kProgressMarkByte) {
            wide += kProgressMarkGlyph;
            continue;
        }
        wchar_t unit = L'?';
        MultiByteToWideChar(GetConsoleOutputCP(), 0, &text[start], 1, &unit, 1);
        wide += unit;
    }
    return wide;
}

bool WriteToConsole(HANDLE console, const std::string& text) {
    const std::wstring wide = ConsoleText(text);
    const DWORD count = static_cast<DWORD>(wide.size());
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), count, &written, nullptr) && written == count;
}

// How many of `count` bytes, in `codePage`, end with a whole character: a
// UTF-8 sequence or a double-byte character may be cut by the end of a write.
std::size_t WholeCharacters(const std::string& bytes, UINT codePage) {
    const std::size_t count = bytes.size();
    if (codePage != CP_UTF8) {
        std::size_t at = 0;
        while (at < count) {
            const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[at]));
            if (lead && at + 1 == count) return at;
            at += lead ? 2 : 1;
        }
        return count;
    }
    std::size_t start = count;
    while (start > 0 && count - start < 4 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start == 0) return count;
    const auto lead = static_cast<unsigned char>(bytes[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return lead >= 0xC0 && lead < 0xF8 && count - (start - 1) < length ? start - 1 : count;
}

// The reason a failed call left, asked at once; a call that failed without
// one (a console that took fewer characters than it was given) counts as a
// write fault.
PlatformResult Failed() {
    const DWORD error = GetLastError();
    return {false, error != 0 ? error : ERROR_WRITE_FAULT};
}

PlatformResult WriteWide(HANDLE console, const std::wstring& wide) {
    constexpr std::size_t kLargestWrite = 8192;
    for (std::size_t at = 0; at < wide.size(); at += kLargestWrite) {
        const DWORD count = static_cast<DWORD>(std::min(kLargestWrite, wide.size() - at));
        DWORD written = 0;
        SetLastError(0);
        if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr) || written != count) {
            return Failed();
        }
    }
    return {true, 0};
}

PlatformResult WritePageToConsole(HANDLE console, const char* bytes, std::size_t count,
                                  UINT codePage) {
    ConsolePageState& state = Session().consolePage;
    std::string text(state.pending, state.pendingCount);
    text.append(bytes, count);
    const std::size_t whole = WholeCharacters(text, codePage);
    state.pendingCount = static_cast<DWORD>(text.size() - whole);
    text.copy(state.pending, state.pendingCount, whole);
    if (whole == 0) return {true, 0};
    const int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(whole), nullptr, 0);
    if (units <= 0) return Failed();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(whole), &wide[0], units);
    return WriteWide(console, wide);
}

HANDLE ConsoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

bool PlatformIsTerminal(std::FILE* stream) { return ConsoleOf(stream) != nullptr; }

void PlatformWriteText(std::FILE* stream, const char* text) {
    const HANDLE handle = ConsoleOf(stream);
    if (handle != nullptr &&
        std::fflush(stream) == 0 && WriteToConsole(handle, text)) {
        return;
    }
    // Also where the console failed: the stream then holds the error.
    std::fputs(AnsiFromUtf8(GetACP(), text).c_str(), stream);
}

// Through the C stream, which keeps the mode it was opened in; a console
// through its wide output, since the C runtime would hand it the bytes to
// read in its own code page.
// The C runtime leaves the system's reason for a refused write in place.
PlatformResult PlatformWriteStandardOutput(const char* bytes, std::size_t count, bool htmlNames) {
    const HANDLE console = ConsoleOf(stdout);
    if (console != nullptr) {
        return WritePageToConsole(console, bytes, count, htmlNames ? GetACP() : CP_UTF8);
    }
    SetLastError(0);
    if (std::fwrite(bytes, 1, count, stdout) == count) return {true, 0};
    return Failed();
}

// A Windows pipe's buffer is set by its maker.
std::size_t PlatformWidenStandardOutputPipe() { return 0; }

// A handle opened for appending data alone cannot be told from its flags:
// its position says where the next write goes.
bool PlatformStandardOutputAppends() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    LARGE_INTEGER at{}, size{};
    return output != INVALID_HANDLE_VALUE && output != nullptr &&
           SetFilePointerEx(output, LARGE_INTEGER{}, &at, FILE_CURRENT) &&
           GetFileSizeEx(output, &size) && at.QuadPart >= size.QuadPart;
}
