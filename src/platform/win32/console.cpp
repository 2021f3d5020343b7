// The Windows console through its own calls. Standard output is flushed
// before each call that draws or moves the cursor, so that text written
// through the stream is on the screen first.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace {

HANDLE Native(PlatformHandle handle) { return static_cast<HANDLE>(handle); }

// A console call's outcome, its reason asked at once.
PlatformResult Outcome(BOOL done) {
    if (done) return {true, 0};
    return {false, GetLastError()};
}

// Both PlatformReadScreen and PlatformReadCursor get the screen buffer's state through this one
// call.
PlatformResult ReadInfo(PlatformHandle handle, CONSOLE_SCREEN_BUFFER_INFO* info) {
    return Outcome(GetConsoleScreenBufferInfo(Native(handle), info));
}

}  // namespace

PlatformHandle PlatformInvalidHandle() { return INVALID_HANDLE_VALUE; }

PlatformHandle PlatformStdOutput() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // GetStdHandle gives null when the process has no standard output, so null is folded into
    // INVALID_HANDLE_VALUE and callers compare against PlatformInvalidHandle alone.
    return output == nullptr ? INVALID_HANDLE_VALUE : output;
}

void PlatformAllocConsole() { AllocConsole(); }

PlatformResult PlatformWriteConsole(PlatformHandle handle, const char* bytes, std::size_t count) {
    std::fflush(stdout);
    DWORD written = 0;
    // WriteFile passes the bytes to the handle as they are, with none of the C runtime's text-mode
    // translation.
    if (WriteFile(Native(handle), bytes, static_cast<DWORD>(count), &written, nullptr)) return {true, 0};
    return {false, GetLastError()};
}

PlatformResult PlatformSetAttribute(PlatformHandle handle, std::uint16_t attribute) {
    std::fflush(stdout);
    return Outcome(SetConsoleTextAttribute(Native(handle), attribute));
}

PlatformResult PlatformReadScreen(PlatformHandle handle, PlatformScreen* screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const PlatformResult read = ReadInfo(handle, &info);
    // On failure `screen` is left as it was.
    if (!read.ok) return read;
    *screen = {info.dwSize.X,        info.dwSize.Y,      info.wAttributes,
               info.srWindow.Left,   info.srWindow.Top,  info.srWindow.Right,
               info.srWindow.Bottom};
    return read;
}

PlatformResult PlatformReadCursor(PlatformHandle handle, int* column, int* row) {
    std::fflush(stdout);
    CONSOLE_SCREEN_BUFFER_INFO info;
    const PlatformResult read = ReadInfo(handle, &info);
    if (!read.ok) return read;
    *column = info.dwCursorPosition.X;
    *row = info.dwCursorPosition.Y;
    return read;
}

PlatformResult PlatformMoveCursor(PlatformHandle handle, int column, int row) {
    std::fflush(stdout);
    const COORD cell{static_cast<SHORT>(column), static_cast<SHORT>(row)};
    return Outcome(SetConsoleCursorPosition(Native(handle), cell));
}

PlatformResult PlatformFillScreen(PlatformHandle handle, char fill, std::uint16_t attribute,
                                  std::uint32_t cells) {
    std::fflush(stdout);
    // The fill starts at the buffer's first cell and runs on row by row, so 2000 cells cover a
    // whole 80 by 25 buffer.
    const COORD origin{0, 0};
    DWORD written = 0;
    const PlatformResult filled =
        Outcome(FillConsoleOutputCharacterA(Native(handle), fill, cells, origin, &written));
    // Characters go first; if they fail, the attributes are left untouched.
    if (!filled.ok) return filled;
    return Outcome(FillConsoleOutputAttribute(Native(handle), attribute, cells, origin, &written));
}

// The title belongs to the console as a whole, so no handle is needed.
PlatformResult PlatformSetTitle(PlatformHandle, const char* title) {
    std::fflush(stdout);
    return Outcome(SetConsoleTitleA(title));
}

void PlatformClearWindowIcons(const char* title) {
    // The window is found by its title, so the title must already be set, as PlatformSetTitle
    // does.
    const HWND window = FindWindowA("ConsoleWindowClass", title);
    if (window == nullptr) return;
    // An icon of 0 removes the small icon and then the big one.
    SendMessageA(window, WM_SETICON, ICON_SMALL, 0);
    SendMessageA(window, WM_SETICON, ICON_BIG, 0);
}

void PlatformErrorBox(const char* caption, const char* text) {
    // The UTF-8 text is widened so that characters outside the ANSI code page still show.
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_ICONINFORMATION);
}

void PlatformSleep(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
