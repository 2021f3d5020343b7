// The tool's messages. They name files in the program's own encoding (UTF-8);
// the platform shows those names as the user typed them. Each message is one
// line, ended by its last character; on a terminal, a console or standard
// error no other control character goes out (see shown_name.h).
#pragma once

#include <cstdio>

void PrintMessage(std::FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
