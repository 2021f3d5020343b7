// The HTML page that carries an image file inline as a Base64 data: URI, made
// in memory in one call. Kept for the documented interface and tested; the
// program does not call it: it writes its pages through page_writer.h.
#pragma once

#include <cstdint>

// Builds the page for the file at `path`, its Base64 text wrapped at `width`
// with CR LF: the page writer over a string sized for the whole page. Gives a
// new heap string that the caller releases, or null when nothing was
// converted: no such file, an empty, unreadable, changing or oversized file,
// or want of memory.
char* BuildInlineImage(const char* path, std::int32_t width);
