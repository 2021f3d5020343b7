// The temporary file a page is written to before it takes its target's place.
#pragma once

#include <windows.h>

#include <string>

// Creates a watched file (see temp_cleanup.h) named `name` in `folder` (a
// full path ending in a separator), never over an entry that is there. Its
// call path goes to `path`. INVALID_HANDLE_VALUE on failure, with the reason
// in GetLastError().
HANDLE CreateTemporaryIn(const std::wstring& folder, const char* name, std::wstring* path);
