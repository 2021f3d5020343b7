// The console's Ctrl-C, Ctrl-Break and close events end the process; while
// a temporary file exists they remove it first. One such file at a time.
// Creating, moving and removing it hold the same lock as the event handler,
// which the system runs on a thread of its own: an event either finds no
// file yet, or the file, or finds it gone.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Creates a new file at `path` (a call path), open for writing and
// deletable while open, and watches it. INVALID_HANDLE_VALUE on failure,
// with the reason in GetLastError(). The handle stays the watch's: it is
// closed through CloseWatchedHandle or RemoveWatchedFile only.
HANDLE CreateWatchedFile(const std::wstring& path);
// Closes the watched file's handle, which leaves it in place to be placed.
// False with the reason in GetLastError() when the close fails.
bool CloseWatchedHandle();
// Gives the watched file (its handle closed) its place through `place`,
// which is handed its path and returns whether it moved it. False on
// failure, with the reason in GetLastError(); the file stays watched then.
[[nodiscard]] bool PlaceWatched(const std::function<bool(const std::wstring&)>& place);
// Deletes the watched file, if any, closes its handle and stops watching.
void RemoveWatchedFile();
