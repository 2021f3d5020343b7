// The temporary file a page is written to before it takes its target's place.
#pragma once

#include <windows.h>

#include <string>

// Creates a watched file (see temp_cleanup.h) named ".pxs" and 8 hex digits
// in `folder` (a full path ending in a separator): short and of fixed
// length, whatever the target's name. Its call path goes to `path`.
// INVALID_HANDLE_VALUE on failure, with the reason in GetLastError().
HANDLE CreateTemporaryIn(const std::wstring& folder, std::wstring* path);
