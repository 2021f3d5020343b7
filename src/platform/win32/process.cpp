// Process-wide services of the Windows back end.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/session.h"
#include "platform/win32/wide_text.h"

// Arguments reach main as typed: a wildcard is for the directory search to
// match, not for the start-up code to expand. The C runtime reads this.
extern "C" int _dowildcard;
int _dowildcard = 0;

// Files are opened as handles, never as C descriptors, so no file takes the
// place of a closed standard handle: writes to it keep failing, and are
// reported, as they did.
void PlatformStartup() {}

// From the command line as the user typed it: main's own arguments are in
// the ANSI code page, where a character it lacks turns into '?', a wildcard
// the user never wrote. One block holds the table and the texts after it.
void PlatformReadArguments(int* argc, char*** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        texts.push_back(Utf8FromWide(std::wstring(wide[i])));
        bytes += texts.back().size() + 1;
    }
    LocalFree(wide);
    const std::size_t table = (texts.size() + 1) * sizeof(char*);
    void* block = std::malloc(table + bytes);
    if (block == nullptr) return;  // main's own arguments stay
    char** pointers = static_cast<char**>(block);
    char* text = static_cast<char*>(block) + table;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        pointers[i] = text;
        std::memcpy(text, texts[i].c_str(), texts[i].size() + 1);
        text += texts[i].size() + 1;
    }
    pointers[texts.size()] = nullptr;
    std::free(Session().arguments);
    Session().arguments = pointers;
    *argc = count;
    *argv = pointers;
}

// The console's OEM code page shows 0xFE as a small filled square.
const char* PlatformProgressMark() { return "\xFE"; }

bool PlatformArgumentIsPath(const char*) { return false; }

bool PlatformBackslashSeparates() { return true; }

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
