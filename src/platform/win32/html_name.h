// Names in the page: the bytes of the code page the page is read in, and a
// numeric character reference for anything the code page cannot show.
#pragma once

#include <string>

// `text` (UTF-8, already HTML-escaped) as page bytes in `codePage`. A code
// point becomes its code page bytes or "&#N;" whole; a byte that is no UTF-8,
// and a lone surrogate, become "&#65533;".
std::string HtmlNameIn(unsigned codePage, const std::string& text);
