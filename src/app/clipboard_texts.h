// The texts a clipboard is given beside the page itself: Windows' "HTML
// Format", and the OSC 52 sequence that asks a terminal to copy.
#pragma once

#include <string>

#include "app/clipboard_plan.h"

// Where the img element stands in `text` (the page, or the element alone):
// from its "<img " to its "/>" inclusive. False where there is none.
bool FindImageElement(const std::string& text, std::size_t* start, std::size_t* end);

// Windows' "HTML Format" for `text` (UTF-8), whose img element is the
// fragment a rich editor pastes: a header of byte offsets, then the page
// (or, for the element alone, a page around it) with the fragment's
// markers around the element. Empty where `text` has no img element.
std::string HtmlClipboardFormat(const std::string& text);

// OSC 52 asking the terminal to put `text` on its clipboard, wrapped to pass
// through tmux or screen to the terminal they run in.
std::string TerminalClipboardSequence(const std::string& text, TerminalWrap wrap);
