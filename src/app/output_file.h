// Writing the block to a named file without ever losing what was there.
#pragma once

// Writes text and CR LF to `path`. A regular file (or a new one) is written
// to a temporary file beside it that replaces it only once every byte is
// written and closed; anything else (a device, a pipe) is written directly.
// False when any step fails; an existing file is then untouched.
bool WriteOutputFile(const char* path, const char* text);
