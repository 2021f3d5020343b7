// The console keyboard, read from the console's input events and turned into
// the values _getch gives: a character, or 224 (or 0) and a code for special
// keys. _kbhit and _getch themselves see no keys when Wine's console runs in
// a Unix terminal; the input events carry the same keys on both.
#include <windows.h>

#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/win32/session.h"

namespace {

constexpr int kNoKeyboardKey = kKeyEscape;

// Standard input when it is the console, else the console's own input.
HANDLE ConsoleInput() {
    KeyboardState& keyboard = Session().keyboard;
    if (!keyboard.inputOpened) {
        keyboard.inputOpened = true;
        const HANDLE standard = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        keyboard.input = standard != nullptr && GetConsoleMode(standard, &mode)
                             ? standard
                             : CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr);
    }
    return keyboard.input;
}

bool HasKeyboard() {
    DWORD mode = 0;
    return ConsoleInput() != INVALID_HANDLE_VALUE && GetConsoleMode(ConsoleInput(), &mode);
}

const NavigationCodes* Navigation(WORD virtualKey) {
    switch (virtualKey) {
        case VK_UP: return &kKeyUp;
        case VK_DOWN: return &kKeyDown;
        case VK_LEFT: return &kKeyLeft;
        case VK_RIGHT: return &kKeyRight;
        case VK_HOME: return &kKeyHome;
        case VK_END: return &kKeyEnd;
        case VK_PRIOR: return &kKeyPageUp;
        case VK_NEXT: return &kKeyPageDown;
        case VK_INSERT: return &kKeyInsert;
        case VK_DELETE: return &kKeyDelete;
        default: return nullptr;
    }
}

// The values a key press reads as: none (0 values) for presses that make no
// key, such as Shift alone.
int Translate(const KEY_EVENT_RECORD& key, int values[2]) {
    if (!key.bKeyDown) return 0;
    if (key.wVirtualKeyCode == VK_ESCAPE) {
        values[0] = kKeyEscape;
        return 1;
    }
    if (const NavigationCodes* codes = Navigation(key.wVirtualKeyCode)) {
        const DWORD state = key.dwControlKeyState;
        const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
        const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
        values[0] = alt && !ctrl ? kFunctionPrefix : kExtendedPrefix;
        values[1] = ctrl ? codes->ctrl : alt ? codes->alt : codes->plain;
        return 2;
    }
    if (key.wVirtualKeyCode >= VK_F1 && key.wVirtualKeyCode <= VK_F12) {
        FunctionKeyCodes(key.wVirtualKeyCode - VK_F1 + 1, &values[0], &values[1]);
        return 2;
    }
    if (key.uChar.AsciiChar != 0) {
        values[0] = static_cast<unsigned char>(key.uChar.AsciiChar);
        return 1;
    }
    return 0;
}

// Drops input events at the front that make no key; true when a key is next.
bool KeyAtFront() {
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!PeekConsoleInputA(ConsoleInput(), &record, 1, &count) || count == 0) return false;
        int values[2];
        if (record.EventType == KEY_EVENT && Translate(record.Event.KeyEvent, values) > 0) {
            return true;
        }
        ReadConsoleInputA(ConsoleInput(), &record, 1, &count);
    }
}

}  // namespace

bool PlatformKeyWaiting() {
    if (!HasKeyboard()) return true;
    return Session().keyboard.codePending || KeyAtFront();
}

int PlatformReadKey() {
    if (!HasKeyboard()) return kNoKeyboardKey;
    KeyboardState& keyboard = Session().keyboard;
    if (keyboard.codePending) {
        keyboard.codePending = false;
        return keyboard.pendingCode;
    }
    for (;;) {
        INPUT_RECORD record;
        DWORD count = 0;
        if (!ReadConsoleInputA(ConsoleInput(), &record, 1, &count)) return kNoKeyboardKey;
        int values[2];
        if (record.EventType != KEY_EVENT) continue;
        const int made = Translate(record.Event.KeyEvent, values);
        if (made == 0) continue;
        if (made == 2) {
            keyboard.codePending = true;
            keyboard.pendingCode = values[1];
        }
        return values[0];
    }
}

void PlatformDiscardKeys() {
    if (!HasKeyboard()) return;
    while (PlatformKeyWaiting()) PlatformReadKey();
}
