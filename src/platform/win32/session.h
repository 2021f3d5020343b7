// Everything the Windows back end keeps for the whole run, in one record:
// what the console event handler reads (the temporary file), the console's
// input and the arguments. Reached only through Session(). Every field
// starts as zero, so the record is in place before the program starts and
// costs neither its start nor its file anything.
#pragma once

#include <windows.h>

struct TempFileGuardState {
    // The longest path the wide calls take, with its terminating null.
    static constexpr DWORD kLongestPath = 32768;
    // Held by the console event handler too, which runs on a thread of its own.
    SRWLOCK lock = SRWLOCK_INIT;
    wchar_t path[kLongestPath] = {};  // empty: no file guarded
    HANDLE handle = nullptr;          // null once closed
};

struct KeyboardState {
    bool inputOpened = false;
    HANDLE input = nullptr;  // the console's input, once opened
    bool codePending = false;  // the second value of a two-value key is next
    int pendingCode = 0;
};

// A page shown on a console: the bytes of a character cut off at the end
// of one write, put before the next.
struct ConsolePageState {
    char pending[4] = {};
    DWORD pendingCount = 0;
};

struct WindowsSession {
    TempFileGuardState guard;
    ConsolePageState consolePage;
    KeyboardState keyboard;
    // main's arguments in UTF-8, null-terminated; they live as long as the
    // program, as main's own do.
    char** arguments = nullptr;
};

WindowsSession& Session();
