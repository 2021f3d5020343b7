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
// Puts main's arguments in the program's own encoding, UTF-8, as the user
// typed them: Windows hands main the ANSI code page's, POSIX the bytes as
// they are (kept).
void PlatformReadArguments(int* argc, char*** argv);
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
// Writes a message (UTF-8) to `stream`. A console shows its characters; any
// other output gets the system's encoding of them (Windows: the ANSI code
// page, '?' for a character it lacks). Failures show in the stream's error
// state.
void PlatformWriteText(std::FILE* stream, const char* text);
// True when `stream` writes to a terminal or console, which acts on the
// control characters it is sent.
bool PlatformIsTerminal(std::FILE* stream);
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
// The entry a path names. Only when no entry has that exact name and its last
// component holds wildcards: the first entry that matches. A symbolic link is
// an entry, even one that leads nowhere.
struct PlatformEntry {
    bool found;
    bool isDirectory;
    std::uint64_t size;
};
PlatformEntry PlatformFindEntry(const char* path);

// ---- Input files ---------------------------------------------------------
// One file opened for reading. Failures leave their reason in
// PlatformLastError().
struct PlatformInputFile;
// Null when the file cannot be opened.
PlatformInputFile* PlatformOpenInput(const char* path);
// Reads up to `count` bytes: the number read, 0 at the end of the file, -1 on
// a failure.
std::int64_t PlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count);
// The size of the open file as its handle knows it: for a link, that of the
// file it leads to, which its directory entry need not tell. False when the
// handle has no size to tell (a device, a pipe).
bool PlatformInputSize(PlatformInputFile* file, std::uint64_t* size);
void PlatformCloseInput(PlatformInputFile* file);

// ---- Output files --------------------------------------------------------
// One page on its way to a named target, all or nothing:
// - a regular file, a new file, or a link to either (the link is kept): a
//   temporary file with a short name of fixed length beside the target, put
//   in its place by PlatformFinishOutput; the replaced file's owner, group and
//   permissions are kept where the process may set them;
// - a stream this process already holds (/dev/stdout, /dev/fd/N, ...): its
//   own descriptor, in its own mode, never reopened or truncated;
// - a device or a pipe: written directly;
// - a writable file in a folder where no temporary file can be made: written
//   in place (the one case that is not atomic);
// - a target whose existence or kind cannot be established: refused.
// While a temporary file exists, the signals and console events that end the
// process remove it first. Failures leave their reason in PlatformLastError().
struct PlatformOutputFile;
// Null when the target cannot be written.
PlatformOutputFile* PlatformOpenOutput(const char* path);
bool PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count);
// Completes the page and releases `file`. False when any step failed: the
// temporary file is then gone and the target as it was.
bool PlatformFinishOutput(PlatformOutputFile* file);
// Gives the page up and releases `file`: the target stays as it was.
void PlatformAbandonOutput(PlatformOutputFile* file);

// True when both paths name one and the same existing file.
bool PlatformSameFile(const char* first, const char* second);
// True when standard output writes to the existing file that `path` names.
bool PlatformIsStandardOutput(const char* path);

// ---- Names in the page ---------------------------------------------------
// The bytes that a name (already HTML-escaped) takes in the page.
std::string PlatformPageText(const char* text);
