// Text written straight to the console output handle, past the standard
// output stream, with a message box when the system refuses it.
#pragma once

#include <cstdint>

constexpr int kConsolePrintfLimit = 10204;

// True when the system accepted the write; a refusal has been reported.
bool SafeWriteFile(const char* text);
// printf into a buffer of kConsolePrintfLimit characters, then SafeWriteFile.
// Negative when the text was cut; 0 for a null format.
int ConsolePrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// True once output failed by either path: a refused direct write or a
// failed write through the standard output stream. Nothing written after
// that can reach the reader.
bool OutputLost();
// Shows the last system error's text under "<caption>:GetLastError:<code>".
void ReportLastError(const char* caption);
// The same for the reason a failed step returned.
void ReportError(const char* caption, unsigned long code);
// Names the console window after the tool and removes its icons.
void SetToolTitle();
