// A list of lines shown page by page, navigated with PgUp, PgDn, Home, End,
// the arrow keys and Esc.
#pragma once

#include <cstdint>

// What PageText gives when it stopped at a failed write: the reader can see
// nothing more, so no key of theirs is waited for.
constexpr int kPageOutputLost = -1;

// Line 0 is drawn as a title bar in titleAttribute with a bright white
// foreground. Returns 27 once the reader pressed Esc; 0 for no lines;
// kPageOutputLost at the first write that failed.
int PageText(const char* const* lines, std::int32_t count, std::int32_t titleAttribute);
