// Messages and the page on the standard streams. Messages that name files:
// a console shows the names as typed, through its wide output; a redirected
// stream gets the ANSI code page's bytes, as the tool has always written them.
#include <windows.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/win32/ansi_text.h"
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

// Through the C stream, which keeps the mode it was opened in.
bool PlatformWriteStandardOutput(const char* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, stdout) == count;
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
