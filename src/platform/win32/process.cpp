// Process-wide services of the Windows back end.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

// Arguments reach main as typed: a wildcard is for the directory search to
// match, not for the start-up code to expand.
extern "C" int _dowildcard;
int _dowildcard = 0;

// Files are opened as handles, never as C descriptors, so no file takes the
// place of a closed standard handle: writes to it keep failing, and are
// reported, as they did.
void PlatformStartup() {}

// The console's OEM code page shows 0xFE as a small filled square.
const char* PlatformProgressMark() { return "\xFE"; }

bool PlatformArgumentIsPath(const char*) { return false; }

// Through the C stream, which keeps the mode it was opened in.
bool PlatformWriteStandardOutput(const char* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, stdout) == count;
}

// A Windows pipe's buffer is set by its maker.
std::size_t PlatformWidenStandardOutputPipe() { return 0; }

// Large pages need a privilege that a console tool does not hold.
void PlatformPrepareLargeBlock(void*, std::size_t) {}

unsigned long PlatformLastError() { return GetLastError(); }

// In UTF-8, as every text inside the program, and without the line end the
// system puts after it, so that it can stand inside a message.
std::string PlatformErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string copy = text != nullptr ? Utf8FromWide(std::wstring(text)) : "";
    LocalFree(text);
    copy.erase(copy.find_last_not_of(" \r\n") + 1);
    return copy;
}
