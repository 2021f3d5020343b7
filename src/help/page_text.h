// A list of lines shown page by page, navigated with PgUp, PgDn, Home, End,
// the arrow keys and Esc.
#pragma once

#include <cstdint>

// Line 0 is drawn as a title bar in titleAttribute with a bright white
// foreground. Returns 27 once the reader pressed Esc; 0 for no lines.
int PageText(const char* const* lines, std::int32_t count, std::int32_t titleAttribute);
