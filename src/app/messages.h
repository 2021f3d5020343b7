// The tool's messages. They name files in the program's own encoding (UTF-8);
// the platform shows those names as the user typed them.
#pragma once

#include <cstdio>

void PrintMessage(std::FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
