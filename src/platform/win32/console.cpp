// The Windows console through its own calls. Standard output is flushed
// before each call that draws or moves the cursor, so that text written
// through the stream is on the screen first.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace {

HANDLE Native(PlatformHandle handle) { return static_cast<HANDLE>(handle); }

bool ReadInfo(PlatformHandle handle, CONSOLE_SCREEN_BUFFER_INFO* info) {
    return GetConsoleScreenBufferInfo(Native(handle), info) != 0;
}

}  // namespace

PlatformHandle PlatformInvalidHandle() { return INVALID_HANDLE_VALUE; }

PlatformHandle PlatformStdOutput() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output == nullptr ? INVALID_HANDLE_VALUE : output;
}

void PlatformAllocConsole() { AllocConsole(); }

PlatformResult PlatformWriteConsole(PlatformHandle handle, const char* bytes, std::size_t count) {
    std::fflush(stdout);
    DWORD written = 0;
    if (WriteFile(Native(handle), bytes, static_cast<DWORD>(count), &written, nullptr)) return {true, 0};
    return {false, GetLastError()};
}

bool PlatformSetAttribute(PlatformHandle handle, std::uint16_t attribute) {
    std::fflush(stdout);
    return SetConsoleTextAttribute(Native(handle), attribute) != 0;
}

bool PlatformReadScreen(PlatformHandle handle, PlatformScreen* screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!ReadInfo(handle, &info)) return false;
    *screen = {info.dwSize.X,        info.dwSize.Y,      info.wAttributes,
               info.srWindow.Left,   info.srWindow.Top,  info.srWindow.Right,
               info.srWindow.Bottom};
    return true;
}

bool PlatformReadCursor(PlatformHandle handle, int* column, int* row) {
    std::fflush(stdout);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!ReadInfo(handle, &info)) return false;
    *column = info.dwCursorPosition.X;
    *row = info.dwCursorPosition.Y;
    return true;
}

bool PlatformMoveCursor(PlatformHandle handle, int column, int row) {
    std::fflush(stdout);
    const COORD cell{static_cast<SHORT>(column), static_cast<SHORT>(row)};
    return SetConsoleCursorPosition(Native(handle), cell) != 0;
}

bool PlatformFillScreen(PlatformHandle handle, char fill, std::uint16_t attribute,
                        std::uint32_t cells) {
    std::fflush(stdout);
    const COORD origin{0, 0};
    DWORD written = 0;
    return FillConsoleOutputCharacterA(Native(handle), fill, cells, origin, &written) != 0 &&
           FillConsoleOutputAttribute(Native(handle), attribute, cells, origin, &written) != 0;
}

bool PlatformSetTitle(PlatformHandle, const char* title) {
    std::fflush(stdout);
    return SetConsoleTitleA(title) != 0;
}

void PlatformClearWindowIcons(const char* title) {
    const HWND window = FindWindowA("ConsoleWindowClass", title);
    if (window == nullptr) return;
    SendMessageA(window, WM_SETICON, ICON_SMALL, 0);
    SendMessageA(window, WM_SETICON, ICON_BIG, 0);
}

void PlatformErrorBox(const char* caption, const char* text) {
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_ICONINFORMATION);
}

void PlatformSleep(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
