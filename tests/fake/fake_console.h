// An in-memory Windows console for unit tests: a buffer of cells with a
// window onto it, a cursor, the attribute in force, keys, a title and the
// error boxes shown. It stands in for the platform's console half and for
// the standard output stream, so both output paths land here in order.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct FakeCell {
    char character = ' ';
    std::uint16_t attribute = 0x07;
};

// Keys that arrive while the program waits, one batch per wait; a batch may
// first change the window's height.
struct FakeKeyBatch {
    std::vector<int> keys;
    int newWindowRows = 0;
};

struct FakeConsole {
    int bufferColumns = 80;
    int bufferRows = 300;
    int windowLeft = 0;
    int windowTop = 0;
    int windowColumns = 80;
    int windowRows = 24;
    std::vector<FakeCell> cells;
    int cursorColumn = 0;  // 0-based
    int cursorRow = 0;
    std::uint16_t attribute = 0x07;

    bool isConsole = true;          // false: output redirected to a file
    bool stdOutputUsable = true;    // false: no standard output handle at all
    bool writesFail = false;        // direct writes are refused
    bool streamFails = false;       // the stream drops every write and says so
    unsigned long lastError = 0;
    std::string redirected;         // what reached a redirected output

    std::deque<int> waiting;              // keys already typed
    std::deque<FakeKeyBatch> script;      // keys typed while the program waits
    std::vector<std::string> snapshots;   // the window as each batch found it
    std::vector<std::vector<FakeCell>> snapshotCells;  // the same, cell by cell
    bool ranOutOfKeys = false;

    std::string title;
    int iconsCleared = 0;
    std::vector<std::string> errorBoxes;  // "caption|text"
    int allocConsoleCalls = 0;
    int stdOutputCalls = 0;
    std::vector<int> sleeps;

    FakeConsole();
    // The text of a window row (0-based within the window), trailing blanks cut.
    std::string WindowRow(int row) const;
    std::string WindowText() const;
    std::vector<FakeCell> WindowCells() const;
    const FakeCell& Cell(int column, int row) const;  // buffer coordinates
    // Puts bytes on the screen as the console shows them: "\n" (text mode)
    // starts a new line, "\r" returns, the window follows the cursor.
    void Show(const std::string& bytes, bool textMode);
};

// The console every platform call of the test program sees; reset before each test.
FakeConsole& Fake();
void ResetFake();
