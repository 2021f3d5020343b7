// A temporary output file that the signals which end the process remove
// before it ends: Ctrl-C, a hang-up, SIGTERM or SIGQUIT never leave one behind.
// Those of them that the process was started to ignore stay ignored.
#pragma once

// Creates `name` in `folder` (openat with these flags and mode), guarded
// from the moment it exists. The descriptor, or -1 with errno set.
int CreateGuardedFile(int folder, const char* name, int flags, unsigned mode);
// Removes the guarded file, or renames it to `target` in the same folder;
// either way it is no longer guarded. False, with errno set, on failure;
// after a failed rename the file is removed.
bool RemoveGuardedFile();
bool RenameGuardedFile(const char* target);
