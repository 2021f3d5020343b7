// Process-wide services of the POSIX back end.
#include <sys/mman.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/held_descriptors.h"

// A console shows every write at once, and the console code relies on it
// (prompts without a line end, colours and cursor moves between writes), so
// standard output on a terminal is unbuffered.
void PlatformStartup() {
    HoldClosedStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit makes the write fail instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    if (PlatformIsTerminal(stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// POSIX arguments are the bytes the user typed.
void PlatformReadArguments(int*, char***) {}

// U+25A0 in UTF-8: the glyph the Windows console shows for the byte 0xFE.
const char* PlatformProgressMark() { return "\xE2\x96\xA0"; }

// Absolute paths begin with '/' too; "//name" names a file in the root.
bool PlatformArgumentIsPath(const char* argument) {
    return argument[0] == '/' && std::strchr(argument + 1, '/') != nullptr;
}

bool PlatformBackslashSeparates() { return false; }

void PlatformPrepareLargeBlock(void* block, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = 2u << 20;
    if (size < 4 * kHugePage) return;
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

unsigned long PlatformLastError() { return static_cast<unsigned long>(errno); }

std::string PlatformErrorText(unsigned long code) {
    return std::strerror(static_cast<int>(code));
}
