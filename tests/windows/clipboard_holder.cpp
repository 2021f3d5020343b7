// Holds the Windows clipboard open, as a busy program does, for the tests
// of "/CLIP": opens it, makes READY_FILE, keeps it open for MILLISECONDS,
// then closes it.
// Usage: clipboard_holder READY_FILE MILLISECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: clipboard_holder READY_FILE MILLISECONDS\n");
        return 2;
    }
    if (!OpenClipboard(nullptr)) {
        std::fprintf(stderr, "the clipboard could not be opened: %lu\n", GetLastError());
        return 1;
    }
    std::FILE* ready = std::fopen(argv[1], "wb");
    if (ready == nullptr || std::fclose(ready) != 0) return 1;
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseClipboard();
    return 0;
}
