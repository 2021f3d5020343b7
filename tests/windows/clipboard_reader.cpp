// Reads the Windows clipboard as another program would, for the tests of
// "/CLIP": its CF_UNICODETEXT into TEXT_FILE as UTF-8 and into ANSI_FILE in
// the ANSI code page, and its "HTML Format", as it is, into HTML_FILE (not
// made where there is none).
// Usage: clipboard_reader TEXT_FILE ANSI_FILE HTML_FILE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

bool WriteFile(const char* path, const std::string& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string BytesOf(UINT codePage, const std::wstring& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// The block's bytes up to its end or its first NUL unit.
template <typename Unit>
std::basic_string<Unit> Contents(HANDLE block) {
    const auto* units = static_cast<const Unit*>(GlobalLock(block));
    if (units == nullptr) return {};
    const std::size_t most = GlobalSize(block) / sizeof(Unit);
    std::size_t length = 0;
    while (length < most && units[length] != 0) ++length;
    std::basic_string<Unit> contents(units, length);
    GlobalUnlock(block);
    return contents;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: clipboard_reader TEXT_FILE ANSI_FILE HTML_FILE\n");
        return 2;
    }
    bool opened = false;
    for (int tried = 0; tried < 100 && !opened; ++tried) {
        opened = OpenClipboard(nullptr) != 0;
        if (!opened) Sleep(50);
    }
    if (!opened) {
        std::fprintf(stderr, "the clipboard could not be opened: %lu\n", GetLastError());
        return 1;
    }
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    const UINT htmlFormat = RegisterClipboardFormatW(L"HTML Format");
    HANDLE html = htmlFormat != 0 ? GetClipboardData(htmlFormat) : nullptr;
    std::wstring wide = text != nullptr ? Contents<wchar_t>(text) : std::wstring();
    std::string markup = html != nullptr ? Contents<char>(html) : std::string();
    CloseClipboard();
    if (text == nullptr) {
        std::fprintf(stderr, "the clipboard holds no text\n");
        return 1;
    }
    if (!WriteFile(argv[1], BytesOf(CP_UTF8, wide)) || !WriteFile(argv[2], BytesOf(CP_ACP, wide))) return 1;
    if (html != nullptr && !WriteFile(argv[3], markup)) return 1;
    return 0;
}
