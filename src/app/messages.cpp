/*
 * Formats a message into one text, then writes it through the platform as ShownMessage gives it
 * for that stream.
 */
#include "app/messages.h"

#include <cstdarg>
#include <string>

#include "app/shown_name.h"
#include "platform/platform.h"

void PrintMessage(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    // The size is measured on a copy, because a va_list is used up once it is read.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
        // One extra byte holds the terminator that vsnprintf writes; resize then drops it.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, arguments);
        text.resize(static_cast<std::size_t>(length));
        // What standard output holds comes first, wherever both streams
        // meet (`> log 2>&1`, a terminal).
        if (stream != stdout) std::fflush(stdout);
        PlatformWriteText(stream, ShownMessage(stream, text).c_str());
    }
    va_end(arguments);
}
