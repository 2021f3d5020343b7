#include "fake/fake_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <memory>

#include "console/console_state.h"
#include "console/output_stream.h"
#include "platform/platform.h"

namespace {

// The one fake all functions below share; null until Fake() or ResetFake() first runs.
std::unique_ptr<FakeConsole> console;
// The only handle the fake answers to; any other handle is refused as no console.
const PlatformHandle kFakeOutput = reinterpret_cast<PlatformHandle>(std::intptr_t{0x51});

// Windows' reasons for a handle that is no console, and for a cell outside
// the buffer.
constexpr unsigned long kInvalidHandle = 6;
constexpr unsigned long kInvalidParameter = 87;

PlatformResult NoConsole() { return {false, kInvalidHandle}; }

// The handle alone is not enough: once isConsole is cleared, the screen, cursor and attribute
// calls fail as they would on a redirected handle.
bool IsFakeConsole(PlatformHandle handle) {
    return handle == kFakeOutput && Fake().isConsole;
}

// Drops the top row of cells and appends a blank row in the current attribute. Decrementing
// cursorRow keeps the cursor on the same text; with 80 columns, cells 0–79 go and the rest shift
// up by 80.
void ScrollBufferUp(FakeConsole& c) {
    c.cells.erase(c.cells.begin(), c.cells.begin() + c.bufferColumns);
    c.cells.resize(c.cells.size() + static_cast<std::size_t>(c.bufferColumns), FakeCell{' ', c.attribute});
    --c.cursorRow;
}

// A single scroll is enough because Show advances at most one row per character. The window then
// moves just far enough to hold the cursor: with windowRows 25 and cursorRow 30, windowTop becomes
// 6.
void FollowCursor(FakeConsole& c) {
    if (c.cursorRow >= c.bufferRows) ScrollBufferUp(c);
    if (c.cursorRow < c.windowTop) c.windowTop = c.cursorRow;
    if (c.cursorRow >= c.windowTop + c.windowRows) c.windowTop = c.cursorRow - c.windowRows + 1;
}

// With the script used up, Esc (27) is queued, so a reader waiting for a key always ends. A batch
// may also resize the window, which takes effect after its snapshot.
void Deliver(FakeConsole& c) {
    if (c.script.empty()) {
        c.ranOutOfKeys = true;
        c.waiting.push_back(27);
        return;
    }
    FakeKeyBatch batch = c.script.front();
    c.script.pop_front();
    c.snapshots.push_back(c.WindowText());
    c.snapshotCells.push_back(c.WindowCells());
    if (batch.newWindowRows > 0) c.windowRows = batch.newWindowRows;
    c.waiting.insert(c.waiting.end(), batch.keys.begin(), batch.keys.end());
}

// Stream text goes to Show in text mode, so '\n' also returns to column 0.
void StreamWrite(const std::string& bytes) {
    if (Fake().streamFails) return;
    if (Fake().isConsole) {
        Fake().Show(bytes, true);
    } else {
        Fake().redirected += bytes;
    }
}

}  // namespace

FakeConsole::FakeConsole() : cells(static_cast<std::size_t>(bufferColumns * bufferRows)) {}

// Row-major: with 80 columns, column 3 of row 2 is cell 163.
const FakeCell& FakeConsole::Cell(int column, int row) const {
    return cells[static_cast<std::size_t>(row * bufferColumns + column)];
}

// row counts from windowTop; trailing spaces are cut, so an all-blank row gives "".
std::string FakeConsole::WindowRow(int row) const {
    std::string text;
    for (int column = windowLeft; column < windowLeft + windowColumns; ++column) {
        text += Cell(column, windowTop + row).character;
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

// Trailing blank rows leave no newlines behind.
std::string FakeConsole::WindowText() const {
    std::string text;
    for (int row = 0; row < windowRows; ++row) text += WindowRow(row) + "\n";
    return text.erase(text.find_last_not_of('\n') + 1);
}

std::vector<FakeCell> FakeConsole::WindowCells() const {
    std::vector<FakeCell> window;
    for (int row = windowTop; row < windowTop + windowRows; ++row) {
        for (int column = windowLeft; column < windowLeft + windowColumns; ++column) {
            window.push_back(Cell(column, row));
        }
    }
    return window;
}

// With textMode false, as for WriteConsole, '\n' only moves down a row and keeps the column.
// Writing into the last column wraps to the next row.
void FakeConsole::Show(const std::string& bytes, bool textMode) {
    for (const char c : bytes) {
        if (c == '\r') {
            cursorColumn = 0;
        } else if (c == '\n') {
            if (textMode) cursorColumn = 0;
            ++cursorRow;
        } else {
            cells[static_cast<std::size_t>(cursorRow * bufferColumns + cursorColumn)] = {c, attribute};
            if (++cursorColumn == bufferColumns) {
                cursorColumn = 0;
                ++cursorRow;
            }
        }
        FollowCursor(*this);
    }
}

FakeConsole& Fake() {
    if (!console) console.reset(new FakeConsole());
    return *console;
}

// Also resets the shared ConsoleState, so the code under test starts with no cached console.
void ResetFake() {
    console.reset(new FakeConsole());
    ConsoleState = {nullptr, 0, false};
}

// ---- The platform's console half -------------------------------------------

PlatformHandle PlatformInvalidHandle() { return reinterpret_cast<PlatformHandle>(-1); }

// Counts calls; gives the invalid handle while stdOutputUsable is false.
PlatformHandle PlatformStdOutput() {
    ++Fake().stdOutputCalls;
    return Fake().stdOutputUsable ? kFakeOutput : PlatformInvalidHandle();
}

void PlatformAllocConsole() { ++Fake().allocConsoleCalls; }

// Checks the handle but not isConsole, so writes to a redirected fake land in redirected rather
// than failing.
PlatformResult PlatformWriteConsole(PlatformHandle handle, const char* bytes, std::size_t count) {
    if (handle != kFakeOutput || Fake().writesFail) return NoConsole();
    if (Fake().isConsole) {
        Fake().Show(std::string(bytes, count), false);
    } else {
        Fake().redirected.append(bytes, count);
    }
    return {true, 0};
}

PlatformResult PlatformSetAttribute(PlatformHandle handle, std::uint16_t attribute) {
    if (!IsFakeConsole(handle)) return NoConsole();
    Fake().attribute = attribute;
    return {true, 0};
}

// The window is given as inclusive corners: left 0 with 80 columns gives right 79.
PlatformResult PlatformReadScreen(PlatformHandle handle, PlatformScreen* screen) {
    if (!IsFakeConsole(handle)) return NoConsole();
    const FakeConsole& c = Fake();
    *screen = {c.bufferColumns, c.bufferRows, c.attribute, c.windowLeft, c.windowTop,
               c.windowLeft + c.windowColumns - 1, c.windowTop + c.windowRows - 1};
    return {true, 0};
}

PlatformResult PlatformReadCursor(PlatformHandle handle, int* column, int* row) {
    if (!IsFakeConsole(handle)) return NoConsole();
    *column = Fake().cursorColumn;
    *row = Fake().cursorRow;
    return {true, 0};
}

// A cell outside the buffer fails with kInvalidParameter and leaves the cursor where it was.
PlatformResult PlatformMoveCursor(PlatformHandle handle, int column, int row) {
    FakeConsole& c = Fake();
    if (!IsFakeConsole(handle)) return NoConsole();
    if (column < 0 || row < 0 || column >= c.bufferColumns || row >= c.bufferRows) {
        return {false, kInvalidParameter};
    }
    c.cursorColumn = column;
    c.cursorRow = row;
    FollowCursor(c);
    return {true, 0};
}

// Fills from cell 0 onward, stopping at the end of the buffer whatever count is asked.
PlatformResult PlatformFillScreen(PlatformHandle handle, char fill, std::uint16_t attribute,
                                  std::uint32_t cells) {
    if (!IsFakeConsole(handle)) return NoConsole();
    for (std::uint32_t i = 0; i < cells && i < Fake().cells.size(); ++i) {
        Fake().cells[i] = {fill, attribute};
    }
    return {true, 0};
}

PlatformResult PlatformSetTitle(PlatformHandle handle, const char* title) {
    if (handle != kFakeOutput) return NoConsole();
    Fake().title = title;
    return {true, 0};
}

// Counts only when the title matches the one last set through PlatformSetTitle.
void PlatformClearWindowIcons(const char* title) {
    if (Fake().title == title) ++Fake().iconsCleared;
}

unsigned long PlatformLastError() { return Fake().lastError; }

// The same text for every code; only the number in it varies.
std::string PlatformErrorText(unsigned long code) {
    return "The handle is invalid. (" + std::to_string(code) + ")\r\n";
}

void PlatformErrorBox(const char* caption, const char* text) {
    Fake().errorBoxes.push_back(std::string(caption) + "|" + text);
}

bool PlatformKeyWaiting() { return !Fake().waiting.empty(); }

// An empty queue triggers delivery of the next batch, or Esc once the script is used up.
int PlatformReadKey() {
    FakeConsole& c = Fake();
    if (c.waiting.empty()) Deliver(c);
    const int key = c.waiting.front();
    c.waiting.pop_front();
    return key;
}

void PlatformDiscardKeys() { Fake().waiting.clear(); }

// Time passing while nothing is waiting is when the reader types the next
// batch; with the script used up the reader presses Esc.
void PlatformSleep(int milliseconds) {
    Fake().sleeps.push_back(milliseconds);
    if (Fake().waiting.empty()) Deliver(Fake());
}

// ---- The standard output stream --------------------------------------------

int StreamPrintf(const char* format, ...) {
    // Output longer than the buffer is cut to 16383 bytes, yet the return value is the full length
    // vsnprintf computed.
    char buffer[16384];
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    StreamWrite(buffer);
    return written;
}

void StreamPutChar(char c) { StreamWrite(std::string(1, c)); }

void StreamFlush() {}

bool StreamFailed() { return Fake().streamFails; }
