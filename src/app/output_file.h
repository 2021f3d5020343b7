// Writing the page to a named file without ever losing what was there.
#pragma once

// Writes text and CR LF to `path`, all or nothing (see PlatformOpenOutput).
// False when any step fails; an existing file is then as it was.
[[nodiscard]] bool WriteOutputFile(const char* path, const char* text);
