// The clipboard on Windows: the system's own, given the text as
// CF_UNICODETEXT and, where asked, "HTML Format". No helper program and no
// terminal sequence is needed.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace {

PlatformResult Failed(DWORD error) { return {false, error != 0 ? error : ERROR_GEN_FAILURE}; }

// The clipboard is opened by a window of our own, which owns what is put on
// it: opened without one, EmptyClipboard leaves no owner and every
// SetClipboardData fails. What was put there stays once the window is gone.
class OpenedClipboard {
public:
    OpenedClipboard(bool owned) {
        if (owned) {
            window_ = CreateWindowExW(0, L"STATIC", L"Pixsling", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
            if (window_ == nullptr) {
                error_ = GetLastError();
                return;
            }
        }
        opened_ = OpenClipboard(window_) != 0;
        if (!opened_) error_ = GetLastError();
    }
    ~OpenedClipboard() {
        if (opened_) CloseClipboard();
        if (window_ != nullptr) DestroyWindow(window_);
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool Opened() const { return opened_; }
    DWORD Error() const { return error_; }
    // CloseClipboard's own outcome: the data is in place only once it is.
    bool Close() {
        opened_ = false;
        return CloseClipboard() != 0;
    }

private:
    HWND window_ = nullptr;
    bool opened_ = false;
    DWORD error_ = 0;
};

// `count` bytes handed to the clipboard in a block of its own; on success
// the system owns the block.
PlatformResult PutBlock(UINT format, const void* bytes, std::size_t count) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, count);
    if (block == nullptr) return Failed(GetLastError());
    void* place = GlobalLock(block);
    if (place == nullptr) {
        const DWORD error = GetLastError();
        GlobalFree(block);
        return Failed(error);
    }
    std::memcpy(place, bytes, count);
    GlobalUnlock(block);
    if (SetClipboardData(format, block) == nullptr) {
        const DWORD error = GetLastError();
        GlobalFree(block);
        return Failed(error);
    }
    return {true, 0};
}

// The names of the HTML forms are in the ANSI code page (html_name.cpp),
// every other text is UTF-8.
std::wstring WideOf(const std::string& text, bool htmlNames) {
    if (!htmlNames) return WideFromUtf8(text);
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string BytesOf(const wchar_t* wide, std::size_t length, bool htmlNames) {
    if (!htmlNames) return Utf8FromWide(wide, length);
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), &text[0], size, nullptr, nullptr);
    return text;
}

}  // namespace

std::string PlatformUtf8OfHtmlText(const std::string& text) { return Utf8FromWide(WideOf(text, true)); }

PlatformClipboardFacts PlatformGatherClipboardFacts() {
    PlatformClipboardFacts facts{};
    facts.system = true;
    return facts;
}

PlatformResult PlatformSetClipboard(const std::string& text, bool htmlNames, const std::string& html,
                                    bool* busy) {
    *busy = false;
    const std::wstring wide = WideOf(text, htmlNames);
    OpenedClipboard clipboard(true);
    if (!clipboard.Opened()) {
        *busy = clipboard.Error() == ERROR_ACCESS_DENIED;
        return Failed(clipboard.Error());
    }
    if (!EmptyClipboard()) return Failed(GetLastError());
    PlatformResult put = PutBlock(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    if (put.ok && !html.empty()) {
        const UINT format = RegisterClipboardFormatW(L"HTML Format");
        put = format != 0 ? PutBlock(format, html.c_str(), html.size() + 1) : Failed(GetLastError());
    }
    // Never half a copy: the text without its HTML is taken back.
    if (!put.ok) {
        EmptyClipboard();
        return put;
    }
    return clipboard.Close() ? PlatformResult{true, 0} : Failed(GetLastError());
}

PlatformResult PlatformReadClipboard(bool htmlNames, std::string* text, bool* busy) {
    *busy = false;
    OpenedClipboard clipboard(false);
    if (!clipboard.Opened()) {
        *busy = clipboard.Error() == ERROR_ACCESS_DENIED;
        return Failed(clipboard.Error());
    }
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (block == nullptr) return Failed(GetLastError());
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(block));
    if (wide == nullptr) return Failed(GetLastError());
    // Up to the end of the block or its first NUL, whichever comes first.
    const std::size_t most = GlobalSize(block) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < most && wide[length] != L'\0') ++length;
    *text = BytesOf(wide, length, htmlNames);
    GlobalUnlock(block);
    return {true, 0};
}

PlatformResult PlatformPrepareHelper(const char*, const char* const*, PlatformHelper**) {
    return Failed(ERROR_NOT_SUPPORTED);
}

PlatformResult PlatformWriteHelper(PlatformHelper*, const void*, std::size_t) {
    return Failed(ERROR_NOT_SUPPORTED);
}

PlatformResult PlatformRunHelper(PlatformHelper*, int, PlatformHelperEnd* end) {
    *end = {false, -1, {}};
    return Failed(ERROR_NOT_SUPPORTED);
}

void PlatformReleaseHelper(PlatformHelper*) {}

PlatformResult PlatformWriteTerminal(const char* bytes, std::size_t count) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    while (count > 0) {
        DWORD written = 0;
        const DWORD asked = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
        if (!WriteFile(error, bytes, asked, &written, nullptr)) return Failed(GetLastError());
        bytes += written;
        count -= written;
    }
    return {true, 0};
}
