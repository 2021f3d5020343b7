// Holds the Windows clipboard open, as a busy program does, for the tests
// of "/CLIP": opens it and makes READY_FILE; then, once a process named
// Pixsling.exe has shown, keeps it open for MILLISECONDS more, or, with
// "while-running", until that process has ended; then closes it. Gives up
// after two minutes without such a process.
// Usage: clipboard_holder READY_FILE MILLISECONDS|while-running
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

bool PixslingRuns() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        found = _wcsicmp(entry.szExeFile, L"Pixsling.exe") == 0;
    }
    CloseHandle(snapshot);
    return found;
}

// Waits until PixslingRuns() gives `wanted`; false after two minutes.
bool AwaitPixsling(bool wanted) {
    for (int waited = 0; waited < 120000; waited += 10) {
        if (PixslingRuns() == wanted) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: clipboard_holder READY_FILE MILLISECONDS|while-running\n");
        return 2;
    }
    if (!OpenClipboard(nullptr)) {
        std::fprintf(stderr, "the clipboard could not be opened: %lu\n", GetLastError());
        return 1;
    }
    std::FILE* ready = std::fopen(argv[1], "wb");
    if (ready == nullptr || std::fclose(ready) != 0) return 1;
    const bool whileRunning = std::strcmp(argv[2], "while-running") == 0;
    bool seen = AwaitPixsling(true);
    if (seen && whileRunning) seen = AwaitPixsling(false);
    if (seen && !whileRunning) Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseClipboard();
    if (!seen) std::fprintf(stderr, "Pixsling.exe never came or never went\n");
    return seen ? 0 : 1;
}
