// A temporary output file that the console's Ctrl-C, Ctrl-Break and close
// events, which end the process, remove first. One such file at a time.
// Creating, placing and removing it hold the same lock as the event
// handler, which the system runs on a thread of its own: an event either
// finds no file yet, or the file, or finds it gone.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Creates `name` in `folder` (a full path ending in a separator), open for
// writing and deletable while open, never over an entry that is there, and
// guards it. Its call path goes to `path`. INVALID_HANDLE_VALUE on failure,
// with the reason in GetLastError(). The handle stays the guard's: it is
// closed through PlaceGuardedFile or RemoveGuardedFile only.
HANDLE CreateGuardedFile(const std::wstring& folder, const char* name, std::wstring* path);
// Gives the guarded file its place through `place`, which is handed its
// path and returns whether it moved it; the handle is closed first. A file
// whose name no longer leads to it (a folder on the way renamed meanwhile)
// is not placed but deleted, through its handle. Once placed it is no
// longer guarded; after a failure of `place`, with the reason in
// GetLastError(), it still is.
[[nodiscard]] bool PlaceGuardedFile(const std::function<bool(const std::wstring&)>& place);
// Deletes the guarded file, if any, closes its handle and ends the guard.
void RemoveGuardedFile();
