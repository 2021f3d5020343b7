/*
 * Thin wrappers over stdout for printing, single characters and flushing, with its error flag.
 */
#include "console/output_stream.h"

#include <cstdarg>
#include <cstdio>

int StreamPrintf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vprintf(format, arguments);
    va_end(arguments);
    return written;
}

void StreamPutChar(char c) { std::putchar(static_cast<unsigned char>(c)); }

void StreamFlush() { std::fflush(stdout); }

// The stream's error flag stays set until cleared, so this stays true.
bool StreamFailed() { return std::ferror(stdout) != 0; }
