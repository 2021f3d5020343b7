// The console on a POSIX terminal: standard output carries escape sequences
// when, and only when, it is a terminal. Everything buffered in stdout is
// flushed before a sequence goes out, so nothing overtakes it.
//
//   ESC[<fg>;<bg>m   colours: 30-37 / 90-97 foreground, 40-47 / 100-107 background
//   ESC[0m           the terminal's default colours (attribute 7)
//   ESC[2J           erase the whole screen in the current background
//   ESC[<r>;<c>H     cursor to row r, column c (1-based)
//   ESC[6n           cursor position request; answered ESC[<r>;<c>R on input
//   ESC 7 / ESC 8    save / restore the cursor
//   ESC]0;<t>BEL     window title
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/platform.h"
#include "platform/text_attribute.h"
#include "platform/posix/session.h"
#include "platform/posix/tty.h"

namespace {

constexpr int kCursorReportDeadlineMs = 2000;

std::uint16_t AttributeInForce() {
    const TerminalState& terminal = Session().terminal;
    return terminal.attributeSet ? terminal.attributeInForce : kPlainAttribute;
}

// Handles are descriptors plus one, so that null stays "not fetched".
int DescriptorOf(PlatformHandle handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)) - 1;
}

// A dumb terminal gets the text plainly, as redirected output does.
bool IsTerminal(PlatformHandle handle) {
    if (handle == nullptr || handle == PlatformInvalidHandle()) return false;
    const char* type = std::getenv("TERM");
    if (type != nullptr && std::strcmp(type, "dumb") == 0) return false;
    return isatty(DescriptorOf(handle)) != 0;
}

PlatformResult WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        // A write that took nothing sets no reason of its own.
        if (written == 0) return {false, EIO};
        if (written < 0) return {false, static_cast<unsigned long>(errno)};
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return {true, 0};
}

PlatformResult SendSequence(PlatformHandle handle, const std::string& sequence) {
    std::fflush(stdout);
    return WriteAll(DescriptorOf(handle), sequence.data(), sequence.size());
}

// What a step meant for a terminal gives on any other output.
PlatformResult NoTerminal(PlatformHandle handle) {
    const bool none = handle == nullptr || handle == PlatformInvalidHandle();
    return {false, static_cast<unsigned long>(none ? EBADF : ENOTTY)};
}

std::string ColourSequence(std::uint16_t attribute) {
    if (attribute == kPlainAttribute) return "\x1b[0m";
    static const int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // console BGR to ANSI RGB
    const int foreground = (attribute & 8 ? 90 : 30) + kAnsiOrder[attribute & 7];
    const int background = (attribute & 0x80 ? 100 : 40) + kAnsiOrder[(attribute >> 4) & 7];
    return "\x1b[" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
}

// A terminal that tells no size (a serial line nobody set up) has none to
// draw in.
PlatformResult WindowSize(PlatformHandle handle, int* columns, int* rows) {
    winsize size{};
    if (ioctl(DescriptorOf(handle), TIOCGWINSZ, &size) != 0) {
        return {false, static_cast<unsigned long>(errno)};
    }
    if (size.ws_col == 0 || size.ws_row == 0) return {false, ENOTTY};
    *columns = size.ws_col;
    *rows = size.ws_row;
    return {true, 0};
}

// Takes the first "ESC[<row>;<col>R" out of the pending input, leaving any
// key bytes around it for the keyboard.
bool TakeCursorReport(int* column, int* row) {
    std::size_t count = 0;
    const char* pending = TtyPending(&count);
    for (std::size_t start = 0; start < count; ++start) {
        if (pending[start] != '\x1b') continue;
        int r = 0, c = 0, consumed = 0;
        if (std::sscanf(pending + start, "\x1b[%d;%dR%n", &r, &c, &consumed) == 2 &&
            consumed > 0) {
            TtyTakePending(start, static_cast<std::size_t>(consumed));
            *column = c - 1;
            *row = r - 1;
            return true;
        }
    }
    return false;
}

}  // namespace

PlatformHandle PlatformInvalidHandle() { return reinterpret_cast<PlatformHandle>(-1); }

PlatformHandle PlatformStdOutput() {
    if (fcntl(kConsoleDescriptor, F_GETFD) == -1) return PlatformInvalidHandle();
    return reinterpret_cast<PlatformHandle>(static_cast<std::intptr_t>(kConsoleDescriptor + 1));
}

void PlatformAllocConsole() {}

PlatformResult PlatformWriteConsole(PlatformHandle handle, const char* bytes, std::size_t count) {
    if (handle == nullptr || handle == PlatformInvalidHandle()) return {false, EBADF};
    std::fflush(stdout);
    return WriteAll(DescriptorOf(handle), bytes, count);
}

PlatformResult PlatformSetAttribute(PlatformHandle handle, std::uint16_t attribute) {
    if (!IsTerminal(handle)) return NoTerminal(handle);
    const PlatformResult sent = SendSequence(handle, ColourSequence(attribute));
    if (!sent.ok) return sent;
    Session().terminal.attributeInForce = attribute;
    Session().terminal.attributeSet = true;
    return sent;
}

// The terminal has no scroll-back we can address: the buffer is the window.
PlatformResult PlatformReadScreen(PlatformHandle handle, PlatformScreen* screen) {
    if (!IsTerminal(handle)) return NoTerminal(handle);
    int columns = 0, rows = 0;
    const PlatformResult size = WindowSize(handle, &columns, &rows);
    if (!size.ok) return size;
    *screen = {columns, rows, AttributeInForce(), 0, 0, columns - 1, rows - 1};
    return size;
}

// A terminal that never answered is not asked again: each question would
// wait out the deadline once more.
PlatformResult PlatformReadCursor(PlatformHandle handle, int* column, int* row) {
    TerminalState& terminal = Session().terminal;
    if (terminal.cursorReportsSilent) return {false, ETIMEDOUT};
    if (!IsTerminal(handle) || TtyDescriptor() < 0) return NoTerminal(handle);
    const PlatformResult asked = SendSequence(handle, "\x1b[6n");
    if (!asked.ok) return asked;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kCursorReportDeadlineMs);
    while (!TakeCursorReport(column, row)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            terminal.cursorReportsSilent = true;
            return {false, ETIMEDOUT};
        }
        // A signal may cut the wait short; only the deadline ends it.
        TtyReadAvailable(static_cast<int>(left.count()));
        if (TtyDescriptor() < 0) return {false, EIO};  // the terminal hung up
    }
    return {true, 0};
}

PlatformResult PlatformMoveCursor(PlatformHandle handle, int column, int row) {
    PlatformScreen screen{};
    const PlatformResult read = PlatformReadScreen(handle, &screen);
    if (!read.ok) return read;
    if (column < 0 || row < 0 || column >= screen.bufferColumns || row >= screen.bufferRows) {
        return {false, EINVAL};
    }
    return SendSequence(handle, "\x1b[" + std::to_string(row + 1) + ";" +
                                    std::to_string(column + 1) + "H");
}

PlatformResult PlatformFillScreen(PlatformHandle handle, char fill, std::uint16_t attribute,
                                  std::uint32_t cells) {
    if (!IsTerminal(handle)) return NoTerminal(handle);
    // Default colours in force and asked for: no colour sequence at all, so
    // that a terminal kept free of colours (NO_COLOR) gets none from here.
    const std::uint16_t attributeInForce = AttributeInForce();
    const bool coloured = attribute != kPlainAttribute || attributeInForce != kPlainAttribute;
    std::string sequence = coloured ? ColourSequence(attribute) : std::string();
    sequence += "\x1b[2J";
    if (fill != ' ') sequence += "\x1b" "7\x1b[H" + std::string(cells, fill) + "\x1b" "8";
    if (coloured) sequence += ColourSequence(attributeInForce);
    return SendSequence(handle, sequence);
}

PlatformResult PlatformSetTitle(PlatformHandle handle, const char* title) {
    if (!IsTerminal(handle)) return NoTerminal(handle);
    return SendSequence(handle, std::string("\x1b]0;") + title + "\x07");
}

// A terminal window has no icons of ours to clear.
void PlatformClearWindowIcons(const char*) {}

void PlatformErrorBox(const char* caption, const char* text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

void PlatformSleep(int milliseconds) {
    timespec delay{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&delay, &delay) != 0) {
    }
}
