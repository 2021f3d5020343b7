// A temporary output file that the signals which end the process remove
// before it ends (see ending_signals.h); those the process was started to
// ignore stay ignored.
#pragma once

// Creates `name` in `folder` (openat with these flags and mode), guarded
// from the moment it exists. The descriptor, or -1 with errno set.
int CreateGuardedFile(int folder, const char* name, int flags, unsigned mode);
// Removes the guarded file; it is no longer guarded. False, with errno set,
// when it could not be removed.
bool RemoveGuardedFile();
// Gives the guarded file the name `target` in its folder: over an existing
// entry only with `replace`. Once renamed it is no longer guarded; after a
// failure (errno set; EEXIST for an entry that was there) it still is.
bool RenameGuardedFile(const char* target, bool replace);
