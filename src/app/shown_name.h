// Names as they may reach the reader. A file name can hold any byte but
// '/' (any character but a few on Windows), escape sequences included, and a
// terminal or console acts on those: it could retitle the window, clear the
// screen or worse. So on a terminal or console, and on standard error
// wherever it goes, each control character (C0, DEL, C1) shows as '?'.
// Redirected standard output keeps the bytes the tool has always written.
// Bytes that are no UTF-8 stay as they are: a UTF-8 terminal acts on none of
// them, and the Windows progress mark is one.
#pragma once

#include <cstdio>
#include <string>

// A whole message line as it may be shown on `stream`: its own line end, the
// last character, stays.
std::string ShownMessage(std::FILE* stream, const std::string& message);
// `text` with each control character as '?', whatever the stream.
std::string WithoutControls(const std::string& text);
