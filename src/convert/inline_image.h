// The HTML page that carries an image file inline as a Base64 data: URI.
#pragma once

#include <cstdint>

#include "convert/file_data.h"

// Builds the block for the file at `path`, its Base64 text wrapped at `width`
// with CR LF. Gives a new heap string that the caller releases, or null when
// nothing was converted: no such file, an empty, unreadable or oversized
// file, or want of memory.
char* BuildInlineImage(const char* path, std::int32_t width);

struct PageOutcome {
    char* block;          // the page, or null
    LoadOutcome load;     // why there is none
    std::int64_t largest; // the largest input whose page would fit
};

// BuildInlineImage with the reason when there is no page. Nothing is read
// from a file whose page could not fit.
[[nodiscard]] PageOutcome MakeInlineImage(const char* path, std::int32_t width);
