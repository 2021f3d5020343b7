// The standard output stream as the console and help code write to it. One
// seam, so the tests' fake console sees these writes in order with the
// direct ones.
#pragma once

int StreamPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void StreamPutChar(char c);
void StreamFlush();
// True once a write or flush through the stream has failed.
bool StreamFailed();
