// Giving a complete temporary file its target's name, with the calls that
// Windows has for it. Both return false with the reason in GetLastError().
#pragma once

#include <string>

// Over the existing file at `target` (a full path), which lends the page
// its access control list, attributes and streams. ERROR_FILE_NOT_FOUND or
// ERROR_UNABLE_TO_MOVE_REPLACEMENT when the old file is gone, the page
// still under its temporary name.
bool ReplaceWithTemporary(const std::wstring& target, const std::wstring& temporary);
// Under `target`'s name only while no entry has it: ERROR_ALREADY_EXISTS
// otherwise. `durable`: the new entry is on the disk when this returns.
bool MoveTemporaryBeside(const std::wstring& target, const std::wstring& temporary, bool durable);
