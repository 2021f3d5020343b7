/*
 * Writes text straight to the console output handle and reports refused writes in a message box
 * titled with the system error code. A refused write sets ConsoleState.WriteFailed, which
 * OutputLost joins with the standard output stream's error flag. SetToolTitle names the console
 * window and then clears its icons, finding the window by that title.
 */
#include "console/console_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/console_state.h"
#include "console/output_stream.h"
#include "version.h"

namespace {

constexpr int kCaptionLimit = 256;

}  // namespace

// The console is opened before the null check, so even a null text leaves the handle fetched.
bool SafeWriteFile(const char* text) {
    if (ConsoleState.OutputHandle == nullptr) InitConsole();
    if (text == nullptr) return false;
    const PlatformResult written = PlatformWriteConsole(ConsoleState.OutputHandle, text, std::strlen(text));
    if (written.ok) return true;
    // Sticky: OutputLost answers true from here on, whatever later writes do.
    ConsoleState.WriteFailed = true;
    ReportError("SafeWriteFile:Error 2", written.error);
    return false;
}

int ConsolePrintf(const char* format, ...) {
    char buffer[kConsolePrintfLimit + 1] = {};
    if (format == nullptr) return 0;
    std::va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // Text past the limit is cut by vsnprintf, yet what fits is still written; only the return
    // value shows the cut.
    if (written > kConsolePrintfLimit) written = -1;
    SafeWriteFile(buffer);
    return written;
}

bool OutputLost() { return ConsoleState.WriteFailed || StreamFailed(); }

void ReportLastError(const char* caption) { ReportError(caption, PlatformLastError()); }

void ReportError(const char* caption, unsigned long code) {
    const std::string text = PlatformErrorText(code);
    char boxCaption[kCaptionLimit + 1] = {};
    std::snprintf(boxCaption, sizeof boxCaption, "%s:GetLastError:%lu", caption, code);
    PlatformErrorBox(boxCaption, text.c_str());
}

void SetToolTitle() {
    const PlatformHandle output = PlatformStdOutput();
    if (output == PlatformInvalidHandle()) return;
    char title[kCaptionLimit + 1] = {};
    std::snprintf(title, sizeof title, "%s", kToolName);
    // No title, no window to find by it.
    if (!PlatformSetTitle(output, title).ok) return;
    PlatformSleep(20);
    PlatformClearWindowIcons(title);
}
