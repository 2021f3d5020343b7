// Every service the program asks of the operating system, in our own names.
// Nothing outside src/platform/ includes a system header; the back end is
// chosen at link time (posix/, win32/, or the tests' fake console). Each
// section below is one file of the same name in every back end; a back end
// keeps what it must hold for the whole run in its session record
// (session.h), and its private helpers in files of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using PlatformHandle = void*;

// A step's outcome with the system's reason, so that no reason is read back
// from the system later, after other calls may have changed it. The rule for
// every function below: a step that can fail returns a PlatformResult; a
// question (is this a terminal, is a key waiting) returns bool, its answer.
struct [[nodiscard]] PlatformResult {
    bool ok;
    unsigned long error;  // the system's reason when not ok
};

// ---- Process (process.cpp) -------------------------------------------------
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
// True where a backslash ends a folder's name in a path, as '/' does
// (Windows); on POSIX it is an ordinary character of a name.
bool PlatformBackslashSeparates();
// A hint for a freshly allocated block of many megabytes, before it is first
// touched: map it in large pages where the system can, so that filling it
// costs fewer page faults. Blocks keep working without it.
void PlatformPrepareLargeBlock(void* block, std::size_t size);
// The reason the system gave for the last failed call. Only for a report
// that is defined to ask for it: every step above and below returns its own.
unsigned long PlatformLastError();
// The system's text for an error code; empty when it has none.
std::string PlatformErrorText(unsigned long code);

// ---- Standard streams (standard_streams.cpp) ------------------------------
// Writes a message (UTF-8) to `stream`. A console shows its characters; any
// other output gets the system's encoding of them (Windows: the ANSI code
// page, '?' for a character it lacks). Failures show in the stream's error
// state.
void PlatformWriteText(std::FILE* stream, const char* text);
// True when `stream` writes to a terminal or console, which acts on the
// control characters it is sent.
bool PlatformIsTerminal(std::FILE* stream);
// Writes all the bytes to standard output past its stream, whose buffer
// must be empty, in the mode the platform opened it in. The names in the bytes are in those PlatformHtmlName gives where
// `htmlNames` (the page, the img element, the URI), in UTF-8 elsewhere: a
// console is given the characters they stand for, a file or a pipe the
// bytes.
PlatformResult PlatformWriteStandardOutput(const char* bytes, std::size_t count, bool htmlNames);
// How many bytes standard output takes at once without waiting for its
// reader: a pipe's capacity, widened first where the system allows, so that
// a long page goes in fewer writes and wakes its reader less often; 0 when
// standard output is no pipe.
std::size_t PlatformWidenStandardOutputPipe();

// ---- Console (console.cpp) -------------------------------------------------
// The value a failed handle look-up gives (never null: null means "not fetched").
PlatformHandle PlatformInvalidHandle();
// The current standard output handle, or PlatformInvalidHandle().
PlatformHandle PlatformStdOutput();
// Gives the process a console when it has none; silent when it has one.
void PlatformAllocConsole();
// Writes the bytes straight to the handle, past the standard output stream.
PlatformResult PlatformWriteConsole(PlatformHandle handle, const char* bytes, std::size_t count);
// Fails, writing nothing, when the handle is no console.
PlatformResult PlatformSetAttribute(PlatformHandle handle, std::uint16_t attribute);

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
PlatformResult PlatformReadScreen(PlatformHandle handle, PlatformScreen* screen);
// The cursor's 0-based cell; asked apart since a terminal has to be asked
// and has to answer.
PlatformResult PlatformReadCursor(PlatformHandle handle, int* column, int* row);
// Refused when the cell lies outside the buffer.
PlatformResult PlatformMoveCursor(PlatformHandle handle, int column, int row);
// Writes `fill` in `attribute` into `cells` cells from the top left corner.
PlatformResult PlatformFillScreen(PlatformHandle handle, char fill, std::uint16_t attribute,
                                  std::uint32_t cells);
PlatformResult PlatformSetTitle(PlatformHandle handle, const char* title);
// Clears the small and big icons of the console window that bears `title`.
void PlatformClearWindowIcons(const char* title);
// Waits until the user has seen the message.
void PlatformErrorBox(const char* caption, const char* text);
// Waits that long: the console's prompts poll the keyboard in between.
void PlatformSleep(int milliseconds);

// ---- Keyboard (keyboard.cpp) -----------------------------------------------
// Keys come in the console's form: 224 or 0 and then a code for special keys.
bool PlatformKeyWaiting();
// Waits for a key when none is waiting.
int PlatformReadKey();
// Reads and drops every key already typed.
void PlatformDiscardKeys();

// ---- Directory look-up (files.cpp) -----------------------------------------
// The entry a path names. Only when no entry has that exact name and its last
// component holds wildcards: the first entry that matches. A symbolic link is
// an entry, even one that leads nowhere. `path` is never empty.
struct PlatformEntry {
    bool found;
    bool isDirectory;
    std::uint64_t size;
};
PlatformEntry PlatformFindEntry(const char* path);

// ---- Input files (input_files.cpp) -----------------------------------------
// One file opened for reading.
struct PlatformInputFile;
// `*file` is set only when the result is ok.
PlatformResult PlatformOpenInput(const char* path, PlatformInputFile** file);
// Standard input, read as bytes (never translated as text), left open for
// the process when released; fails when the process has none.
PlatformResult PlatformOpenStandardInput(PlatformInputFile** file);
// True when the input is a terminal or console, which would wait for bytes
// typed by hand.
bool PlatformInputIsTerminal(PlatformInputFile* file);
// Reads up to `count` bytes; `*got` is the number read: 0 at the end of the
// file (or of a pipe whose writer has gone), and on a failure.
PlatformResult PlatformReadInput(PlatformInputFile* file, void* bytes, std::size_t count,
                                 std::size_t* got);
void PlatformCloseInput(PlatformInputFile* file);
// Where the next read starts: standard input may come with part of its file
// read already (`{ head -c 4 >/dev/null; pixsling -; } < file`), and only
// the rest is the input. 0 where the system tells none, as for a pipe.
std::uint64_t PlatformInputPosition(PlatformInputFile* file);
// What the system says of an open input file, from its handle: for a link,
// the size of the file it leads to, which its directory entry need not
// tell. A file written to while it is read shows a different stamp
// afterwards, even at the same size.
struct PlatformFileStamp {
    std::uint64_t size;
    std::int64_t modified;  // in the system's own units
    std::int64_t changed;
    // A pipe, a FIFO or a socket, which tells its length only by ending.
    // A device is not one: what it holds has no end to read to (a zero
    // device) and it counts as the size its look-up gives.
    bool piped;
    bool folder;  // opened, as POSIX lets a folder be, but no input
};
PlatformResult PlatformStampInput(PlatformInputFile* file, PlatformFileStamp* stamp);
// True when standard output writes to the file the open input reads.
bool PlatformInputIsStandardOutput(PlatformInputFile* input);
// True when standard output writes at the end of its file, whatever was
// written there before: opened to append (">>"), or positioned at the end.
// False when that cannot be learnt.
bool PlatformStandardOutputAppends();
// True when standard output writes over the file `path` names (links
// followed; standard input's file for null): the same file, or one that may
// be it, not appended to. Asked before anything is written.
bool PlatformStandardOutputOverwrites(const char* path);

// ---- Output targets (output_target.cpp) -----------------------------------
// The back end answers questions about a target and carries out the steps
// that src/app/output_policy chooses; it decides nothing. Each step returns
// its outcome with the system's reason.
enum class PlatformTargetKind {
    Missing,       // no entry by that name
    File,          // a regular file, or a link leading to one
    DanglingLink,  // a link that leads nowhere
    OwnStream,     // a stream this process already holds (/dev/stdout, /dev/fd/N)
    Device,        // a device, a pipe, a socket
    Folder,
    Unknown,       // its existence or kind could not be established
};
// What a look-up saw of a path, kept so that later steps act on that very
// object (its identity, the folder it lies in).
struct PlatformTarget;
// What a look-up knows of a link it is about to follow by hand.
struct PlatformLinkFacts {
    bool sharedFolder;  // it lies in a sticky folder that anyone may write to (as /tmp)
    bool ours;          // it belongs to this process's user
    bool foldersOwner;  // it belongs to the owner of its folder
};
// The policy's answer for each such link: whether the look-up goes on
// through it. Where it does not, the target's kind is Unknown, with the
// system's reason for a link it will not follow. Systems whose own calls
// follow links never ask.
using PlatformLinkRule = bool (*)(const PlatformLinkFacts& link);
// `path` is never empty. Fails only when there is no memory for it: a path
// whose kind cannot be established still gives a target, of kind Unknown.
PlatformResult PlatformExamineTarget(const char* path, PlatformLinkRule mayFollow,
                                     PlatformTarget** target);
PlatformTargetKind PlatformKindOfTarget(const PlatformTarget* target);
// Why a target's kind is unknown.
unsigned long PlatformTargetError(const PlatformTarget* target);
// The system's reason for a path that names no entry at all.
unsigned long PlatformNoEntryError();
void PlatformReleaseTarget(PlatformTarget* target);
// Whether a link that leads nowhere can have its target made while the link
// itself stays as it is.
bool PlatformKeepsDanglingLinks();
// Why this process may not write the existing file a target names (a
// read-only file, another user's file it has no write access to, a
// read-only file system); 0 when it may.
unsigned long PlatformWriteRefusal(const PlatformTarget* target);
// What a new file in the target's place could and could not carry over, and
// what else uses the target.
struct PlatformFileFacts {
    bool ownersKept;      // a file this process makes can be given its owner and group
    bool singleLink;      // no other name leads to its content
    bool renamable;       // this process may put another file over its entry
    bool standardOutput;  // standard output writes to it
    bool input;           // it is the open input (a file, or the stream it is read from)
    bool appends;         // an own stream that writes at the file's end whatever was read
    // Standard output is a file whose identity the system will not tell
    // (Wine passes a redirected one so): it may be this very file.
    bool standardOutputUnknown = false;
};
// `input` may be null when the input is read and closed already.
PlatformFileFacts PlatformFactsOfTarget(const PlatformTarget* target, PlatformInputFile* input);

// ---- Output files (output_files.cpp) ---------------------------------------
// A page being written: a temporary file beside its target, the target
// itself, or a stream or device written as it is.
struct PlatformOutputFile;
enum class PlatformCreated { Made, Exists, NoPermission, Failed };
// Who may use a temporary file until PlatformCopyMetadata gives it the
// replaced file's owner, group and permissions.
enum class PlatformFirstAccess {
    AsAnyNewFile,  // as the umask and the folder's inherited rights make any new file there
    OwnerOnly,     // its owner alone
};
// Whether a file that starts OwnerOnly is given a replaced file's access
// in full by PlatformCopyMetadata; where it is not, a narrowed start would
// stay on the page.
bool PlatformCopyGivesAccess();
// A new temporary file named `name` beside the target (a link's target),
// which the signals and console events that end the process remove first.
// Never an entry that is there already: Exists then. NoPermission: the
// folder takes no file that could be removed again. `*file` is set only
// when the result is ok.
PlatformResult PlatformCreateTemporary(PlatformTarget* target, const char* name,
                                       PlatformFirstAccess access, PlatformCreated* outcome,
                                       PlatformOutputFile** file);
// Gives the temporary file the owner, group, permissions, ACL, extended and
// file attributes that the target's file has now (nothing when it is gone).
// Fails, with the first step's reason, unless every one was carried over.
PlatformResult PlatformCopyMetadata(PlatformOutputFile* file, PlatformTarget* target);
// The target itself, opened without following a link the look-up did not
// follow, refused unless it is the object the look-up saw.
PlatformResult PlatformOpenInPlace(PlatformTarget* target, PlatformOutputFile** file);
// True for the reason PlatformOpenInPlace gives when another program is
// writing the file (it holds the file's lock, or has it open without
// sharing its writes): two pages written at once would mix.
bool PlatformErrorIsBusy(unsigned long error);
// Reserves `size` bytes for a file opened in place, its content unchanged,
// so that a full disk shows first. `*supported` is false where the system
// cannot reserve (the result then is ok).
PlatformResult PlatformReserve(PlatformOutputFile* file, std::uint64_t size, bool* supported);
// Fails with the system's "disk full" reason when the file's disk has no
// room for `size` bytes beyond what the file already holds.
PlatformResult PlatformCheckRoom(PlatformOutputFile* file, std::uint64_t size);
// A stream or a device, written as it is: an own stream through this
// process's descriptor, a device after checking it is the one looked up.
PlatformResult PlatformOpenDirect(PlatformTarget* target, PlatformOutputFile** file);
// After a failure every later write fails too, with the first one's reason.
PlatformResult PlatformWriteOutput(PlatformOutputFile* file, const void* bytes, std::size_t count);
// For a file that will be made durable: the system starts writing its bytes
// to the disk while later ones are still written, so that the final sync
// has little left to wait for. A hint; where the system has no such call,
// nothing changes.
void PlatformStartWriteBack(PlatformOutputFile* file);
// Ends the writing: a file written in place is cut to what was written; with
// `durable`, the bytes reach the disk before this returns. What is left of
// the file stays for the next step (a temporary file's metadata may still be
// copied).
PlatformResult PlatformCompleteOutput(PlatformOutputFile* file, bool durable);
// Gone: a replacement found no old file (removed meanwhile, or by the
// system's own replace, which then could not move the page in): nothing was
// replaced, and the temporary file is still there to be placed. Swapped: a
// replacement found the name leading to another entry than the one the
// look-up saw (a link, a folder or another file put there meanwhile), and
// replaced nothing.
enum class PlatformPlaced { Placed, Exists, Gone, Swapped, Failed };
struct [[nodiscard]] PlatformPlacement {
    PlatformPlaced placed;
    unsigned long error;      // why it failed
    unsigned long syncError;  // placed, but the page or its new name may not be on the disk
};
// The temporary file takes the target's name. Without `replace` no entry
// is ever replaced (Exists). With `durable` the folder's new entry reaches
// the disk too.
PlatformPlacement PlatformPlaceTemporary(PlatformOutputFile* file, PlatformTarget* target,
                                         bool replace, bool durable);
// Releases the file: a temporary file that was not placed is removed.
void PlatformReleaseOutput(PlatformOutputFile* file);

// ---- Clipboard (clipboard.cpp) ---------------------------------------------
// What the session offers to copy a text with: the system's own clipboard,
// the displays the environment names, the helper programs on the PATH that
// serve them (found without a shell, in the PATH's absolute folders only),
// and a terminal on standard error.
struct PlatformClipboardFacts {
    bool system;      // the system keeps a clipboard of its own (Windows)
    bool wayland;     // WAYLAND_DISPLAY names a display
    bool x11;         // DISPLAY names a display
    std::string wlCopy, xclip, xsel;  // each helper's path; empty when not found
    bool terminal;    // standard error is a terminal
    bool tmux;        // inside tmux (TMUX is set)
    bool screen;      // inside screen (STY is set)
};
PlatformClipboardFacts PlatformGatherClipboardFacts();
// A text's names are in the bytes PlatformHtmlName gives where `htmlNames`
// (the page, the img element, the URI), in UTF-8 elsewhere.
// The system's own clipboard, one attempt: `text` as text, and `html`
// (UTF-8) as "HTML Format" too unless it is empty. `*busy` says another
// program held the clipboard open; the caller may try again.
PlatformResult PlatformSetClipboard(const std::string& text, bool htmlNames, const std::string& html,
                                    bool* busy);
// The text the system's own clipboard holds now, in the bytes `text` would
// have been given in; one attempt.
PlatformResult PlatformReadClipboard(bool htmlNames, std::string* text, bool* busy);
// A text whose names are in the bytes PlatformHtmlName gives, in UTF-8.
std::string PlatformUtf8OfHtmlText(const std::string& text);
// A helper program that reads a text from its standard input. The text is
// kept whole by the system first, and the helper is started only once it is
// complete, with the text as its input: a run ended part way (a failed
// read, a signal, a kill) never hands a helper a cut text, and a helper
// that never reads cannot hold the run up. Started without a shell, its
// output the null device, its error output kept for the report.
struct PlatformHelper;
// Makes the store for the text; `arguments` ends with a null. `*helper` is
// set only when the result is ok.
PlatformResult PlatformPrepareHelper(const char* path, const char* const* arguments,
                                     PlatformHelper** helper);
PlatformResult PlatformWriteHelper(PlatformHelper* helper, const void* bytes, std::size_t count);
// How a helper ended.
struct PlatformHelperEnd {
    bool exited;       // it exited (else a signal, or the deadline, ended it)
    int status;        // its exit status, or the signal that ended it; -1 past the deadline
    std::string said;  // the first line it wrote to its error output
};
// Starts the helper on the whole text and waits for it, at most `seconds`;
// then releases it.
PlatformResult PlatformRunHelper(PlatformHelper* helper, int seconds, PlatformHelperEnd* end);
// Releases the store without ever starting the helper.
void PlatformReleaseHelper(PlatformHelper* helper);
// Writes the bytes to the terminal on standard error, past its stream.
PlatformResult PlatformWriteTerminal(const char* bytes, std::size_t count);

// ---- Names in the HTML (html_name.cpp) -------------------------------------
// The bytes that a name (already HTML-escaped) takes in the HTML page.
std::string PlatformHtmlName(const char* text);
