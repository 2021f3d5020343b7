// Every service the program asks of the operating system, in our own names.
// Nothing outside src/platform/ includes a system header; the back end is
// chosen at link time (posix/, win32/, or the tests' fake console).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using PlatformHandle = void*;

// The value a failed handle look-up gives (never null: null means "not fetched").
PlatformHandle PlatformInvalidHandle();

// ---- Process -------------------------------------------------------------
// Called once at the start of main: a closed pipe must become a write error,
// not a silent death.
void PlatformStartup();
// The first bytes of every progress line.
const char* PlatformProgressMark();
// True for an argument that begins with '/' and still names a path.
bool PlatformArgumentIsPath(const char* argument);
void PlatformSleep(int milliseconds);

// ---- Console output ------------------------------------------------------
// The current standard output handle, or PlatformInvalidHandle().
PlatformHandle PlatformStdOutput();
// Gives the process a console when it has none; silent when it has one.
void PlatformAllocConsole();
// Writes the bytes straight to the handle, past the standard output stream.
bool PlatformWriteConsole(PlatformHandle handle, const char* bytes, std::size_t count);
// Fails, writing nothing, when the handle is no console.
bool PlatformSetAttribute(PlatformHandle handle, std::uint16_t attribute);

// Geometry in 0-based buffer cells; the window rectangle is inclusive.
struct PlatformScreen {
    int bufferColumns;
    int bufferRows;
    std::uint16_t attribute;
    int windowLeft;
    int windowTop;
    int windowRight;
    int windowBottom;
};
// Fails on a null handle or a handle that is no console.
bool PlatformReadScreen(PlatformHandle handle, PlatformScreen* screen);
// The cursor's 0-based cell; asked apart since a terminal has to be asked
// and has to answer.
bool PlatformReadCursor(PlatformHandle handle, int* column, int* row);
// Refused when the cell lies outside the buffer.
bool PlatformMoveCursor(PlatformHandle handle, int column, int row);
// Writes `fill` in `attribute` into `cells` cells from the top left corner.
bool PlatformFillScreen(PlatformHandle handle, char fill, std::uint16_t attribute,
                        std::uint32_t cells);
bool PlatformSetTitle(PlatformHandle handle, const char* title);
// Clears the small and big icons of the console window that bears `title`.
void PlatformClearWindowIcons(const char* title);

// ---- Errors --------------------------------------------------------------
unsigned long PlatformLastError();
// The system's text for an error code; empty when it has none.
std::string PlatformErrorText(unsigned long code);
// Waits until the user has seen the message.
void PlatformErrorBox(const char* caption, const char* text);

// ---- Keyboard ------------------------------------------------------------
// Keys come in the console's form: 224 or 0 and then a code for special keys.
bool PlatformKeyWaiting();
// Waits for a key when none is waiting.
int PlatformReadKey();
// Reads and drops every key already typed.
void PlatformDiscardKeys();

// ---- Memory --------------------------------------------------------------
// A hint for a freshly allocated block of many megabytes, before it is first
// touched: map it in large pages where the system can, so that filling it
// costs fewer page faults. Blocks keep working without it.
void PlatformPrepareLargeBlock(void* block, std::size_t size);

// ---- Directory look-up ---------------------------------------------------
// The entry a path names; in a path with wildcards in its last component,
// the first entry that matches.
struct PlatformEntry {
    bool found;
    bool isDirectory;
    std::uint64_t size;
};
PlatformEntry PlatformFindEntry(const char* path);

// ---- Output files --------------------------------------------------------
enum class PlatformTarget { Missing, Regular, Other };
// What a path names now, links followed.
PlatformTarget PlatformTargetKind(const char* path);
// Opens a new, empty file for binary writing in the folder of `target`, with
// the permission bits that `target` has (or a new file would get); its path
// goes to `tempPath`. Null on failure.
std::FILE* PlatformCreateTempBeside(const char* target, std::string* tempPath);
// Moves `from` over `to` in one step, replacing the file that `to` names.
bool PlatformReplaceFile(const char* from, const char* to);
